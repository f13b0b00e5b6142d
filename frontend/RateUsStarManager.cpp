/*
 * Turns a tap on the row into a rating and offers one of two buttons for it. OnCreate hides both,
 * so neither is offered before the first tap; each later tap recomputes the lights and the choice
 * from scratch. Rateus and SendEmail build a link and hand it to StoreLinks.
 */
#include "frontend/RateUsStarManager.h"

#include "frontend/StoreLinks.h"
#include "frontend/Trendids.h"
#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

namespace {
/// Each entry of the row is half a star.
constexpr float kStarsPerEntry = 0.5f;
} // namespace

void RateUsStarManager::OnCreate() {
    for (const auto& star : stars)
        SetColorAlpha(star, 0);
    if (buttonRateUs) buttonRateUs->SetActive(false);
    if (buttonWriteUs) buttonWriteUs->SetActive(false);
}

void RateUsStarManager::OnClicked(int num) {
    if (num < 0 || num >= static_cast<int>(stars.size())) {
        gh::Log("RateUsStarManager: no star " + std::to_string(num));
        return;
    }
    const auto tapped = static_cast<std::size_t>(num);
    for (std::size_t i = 0; i < stars.size(); ++i)
        SetColorAlpha(stars[i], i <= tapped ? 1.0f : 0.0f);
    // Entries count from 0, so entry 4 gives 5 * 0.5 = 2.5 stars, which just meets the default
    // threshold and offers the store; entry 3 gives 2 and offers the e-mail.
    const float rating = static_cast<float>(num + 1) * kStarsPerEntry;
    const bool high = rating >= numberOfStarsToAcceptReview;
    if (buttonRateUs) buttonRateUs->SetActive(high);
    if (buttonWriteUs) buttonWriteUs->SetActive(!high);
}

void RateUsStarManager::Rateus() {
    StoreLinks::OpenQuietly(engine().phone(),
                            std::string(StoreLinks::DetailsLink) + std::string(Trendids::PACKAGE_NAME));
}

void RateUsStarManager::SendEmail() {
    const std::string link = "mailto:" + mailto + "?subject=" + subject + "&body=" + body;
    gh::Log("url to open : " + link);
    StoreLinks::OpenQuietly(engine().phone(), link);
}

void RateUsStarManager::SetColorAlpha(const gh::Ref<gh::Object>& obj, float alpha) {
    // An empty reference or an object without an Image is skipped.
    if (gh::Image* image = obj ? obj->GetComponent<gh::Image>() : nullptr) image->color.a = alpha;
}
