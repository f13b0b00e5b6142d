/*
 * Fills a loading bar from a coroutine, then swaps this object for the main canvas.
 */
#include "frontend/LoadingCanvasMenu.h"

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

namespace {
constexpr float kStepSeconds = 0.1f;
}

void LoadingCanvasMenu::OnStart() {
    StartRoutine(FillingPosition());
    // The routine waits in game seconds, so a time scale left at 0 would hold up the bar.
    engine().time().SetTimeScale(1);
    gh::Log("Working MenuLoad");
}

gh::Routine LoadingCanvasMenu::FillingPosition() {
    for (;;) {
        gh::Log("Working MenuLoad CoRoutine Before");
        // Without a bar there is nothing to wait for.
        if (!fillImage || fillImage->fillAmount() >= 1) {
            object().SetActive(false);
            if (MainCanvas) MainCanvas->object().SetActive(true);
            // Emptied so that another run starts from zero.
            if (fillImage) fillImage->SetFillAmount(0);
            co_return;
        }
        gh::Log("Working MenuLoad CoRoutine After");
        // At 60 frames per second a step adds 1/60, so an empty bar takes about 60 steps.
        fillImage->SetFillAmount(fillImage->fillAmount() + time().deltaTime());
        co_await gh::WaitSeconds{kStepSeconds};
    }
}
