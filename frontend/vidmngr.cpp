/*
 * Runs the intro as a routine begun in OnStart, with a static flag shared by all instances.
 */
#include "frontend/vidmngr.h"

bool vidmngr::vid = false;

namespace {
constexpr float kIntroSeconds = 6;
}

void vidmngr::OnStart() {
    StartRoutine(Intro());
}

gh::Routine vidmngr::Intro() {
    const auto showIntro = [this](bool on) {
        if (loadingCanvas) loadingCanvas->SetActive(!on);
        if (maincam) maincam->SetActive(on);
    };
    if (vid) {
        showIntro(false);
        co_return;
    }
    showIntro(true);
    co_await gh::WaitSeconds{kIntroSeconds};
    showIntro(false);
    // Set only after the wait, so an interrupted intro plays again.
    vid = true;
}
