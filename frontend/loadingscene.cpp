#include "frontend/loadingscene.h"

#include <memory>

#include "platform/core/SceneManager.h"
#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

namespace {
/// Past this share the bar shows full: the last part of a load is quick and need not be watched.
constexpr float kShowFullAbove = 0.8f;
} // namespace

void loadingscene::OnStart() {
    StartRoutine(Load());
}

gh::Routine loadingscene::Load() {
    // An unknown name leaves the screen as it is; the scene manager has said why in the log.
    const std::shared_ptr<gh::AsyncLoad> load = engine().scenes().LoadInBackground(levelName);
    if (!load) co_return;
    for (;;) {
        if (load->isDone()) {
            gh::Log("Loading complete");
            if (loadobj) loadobj->SetActive(false);
            co_return;
        }
        if (gh::FillImage* bar =
                loadingBarFiller ? loadingBarFiller->GetComponent<gh::FillImage>() : nullptr) {
            bar->SetFillAmount(load->progress());
            if (bar->fillAmount() > kShowFullAbove) bar->SetFillAmount(1);
        }
        co_await gh::NextFrame{};
    }
}
