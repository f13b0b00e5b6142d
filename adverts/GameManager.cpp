/*
 * Turns a stage clear into one delayed advert. While `win` is up and the battle's counter names a
 * stage, the update lowers the flag and starts a coroutine chosen by that counter; the coroutine
 * waits, then asks its provider to show. The panel hooks at the end go to the adverts at once,
 * without the wait.
 */
#include "adverts/GameManager.h"

#include <string>

#include "adverts/AdsScript.h"
#include "adverts/watchvideo.h"
#include "common/BattleFields.h"
#include "common/GameNames.h"
#include "common/Stages.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/services/Adverts.h"
#include "platform/services/PlacementInterstitial.h"

namespace {
// Each stage-clear advert comes this long after the clear is seen, inside the pause before the celebration.
constexpr float kAdvertDelay = 1.5f;
} // namespace

void GameManager::OnStart() {
    AdsObj = scene().FindObjectOfType<AdsScript>();
    placementAds = scene().FindObjectOfType<gh::PlacementInterstitial>();
    // Loaded this early so that Add3, which shows the placement only if it is loaded, can find it
    // ready.
    if (placementAds) engine().adverts().placementNetwork().preload(*placementAds);
}

void GameManager::OnUpdate() {
    if (developerKeys && input().keyboard.Held(gh::KeyCode::Letter(ControlKeys::StageClear))) win = true;
    if (!bc) return;
    const int count = bc->counter;
    // A clear that arrives while the counter is not a stage is kept: `win` stays up until the
    // counter names one.
    if (!win || !IsStage(count)) return;
    gh::Log(std::to_string(count));
    // Lowered as the clear is taken; left up, it would start another routine on the next frame.
    win = false;
    switch (count) {
    case 0:
        StartRoutine(Add1());
        break;
    case 1:
        StartRoutine(Add2());
        break;
    case 2:
        StartRoutine(Add3());
        break;
    // Stage counters other than 0, 1 and 2 share this advert.
    default:
        StartRoutine(Add4());
        break;
    }
}

gh::Routine GameManager::Add1() {
    co_await gh::WaitSeconds{kAdvertDelay};
    if (AdsObj) AdsObj->VideoWithKeyed();
}

gh::Routine GameManager::Add2() {
    gh::Log("Add1");
    co_await gh::WaitSeconds{kAdvertDelay};
    engine().adverts().autoNetwork().showDefaultAdvert(gh::AutoAdMode::Automatic, std::nullopt);
}

gh::Routine GameManager::Add3() {
    co_await gh::WaitSeconds{kAdvertDelay};
    if (placementAds) engine().adverts().placementNetwork().showIfLoaded(*placementAds);
}

gh::Routine GameManager::Add4() {
    co_await gh::WaitSeconds{kAdvertDelay};
    if (AdsObj) AdsObj->KeyedAd();
}

void GameManager::restart() {
    if (AdsObj) AdsObj->VideoWithKeyed();
}

void GameManager::Home() {
    engine().adverts().autoNetwork().showDefaultAdvert(gh::AutoAdMode::Automatic, std::nullopt);
}

void GameManager::startOk() {
    if (AdsObj) AdsObj->LocationAd();
}

void GameManager::watchVideo() {
    if (auto* video = GetComponent<watchvideo>()) video->watchVideo();
}
