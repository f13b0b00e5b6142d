/*
 * Matches the animator's current state against a table of words on each late update, shows the
 * matching word shaped by the state's progress, and hides the label otherwise.
 */
#include "content/BannerLook.h"

#include <algorithm>

#include "common/GameNames.h"
#include "platform/animation/Animation.h"

void BannerLook::OnLateUpdate() {
    auto* animator = GetComponent<gh::Animator>();
    if (!animator || !label) return;
    const gh::StateInfo state = animator->currentState();
    struct Word {
        const char* state;
        const char* text;
        gh::Color color;
    };
    static constexpr Word words[] = {{BannerNames::Fight, "FIGHT!", {1, 0.85f, 0.35f, 1}},
                                     {BannerNames::Win, "YOU WIN", {0.45f, 1, 0.55f, 1}},
                                     {BannerNames::Loose, "YOU LOSE", {1, 0.35f, 0.3f, 1}}};
    for (const Word& w : words) {
        if (!state.IsName(w.state)) continue;
        const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
        label->SetText(w.text);
        label->color = w.color;
        // Opaque for the first three quarters, then fading evenly: t = 0.9 gives an alpha of 0.4.
        label->color.a = t < 0.75f ? 1 : (1 - t) / 0.25f;
        // Shrinks from 136 at t = 0 to a steady 96 from t = 0.15.
        label->fontSize = 96 + 40 * std::max(0.0f, 0.15f - t) / 0.15f;
        label->object().SetActive(true);
        return;
    }
    label->object().SetActive(false);
}
