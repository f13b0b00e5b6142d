/*
 * Offers a video and turns its result into one of two outcomes for the battle: `videoFun` or the
 * fail panel. The VideoNetwork is asked first and the KeyedNetwork's preloaded interstitial
 * second. A video reports later through the callback, while the interstitial counts as watched as
 * soon as it has been asked to show.
 */
#include "adverts/watchvideo.h"

#include "adverts/AdvertSettings.h"
#include "common/BattleFields.h"
#include "platform/engine/Engine.h"
#include "platform/services/Phone.h"

void watchvideo::OnStart() {
    if (!engine().phone().IsAndroid()) return;
    gh::AdvertService& ads = engine().adverts();
    ads.videoNetwork().initialise(std::string(AdvertSettings::RewardedVideoGameId), false);
    ads.keyedNetwork().initialise();
    ads.keyedNetwork().setEventListener(object().name());
    // Uses the same nullopt that ShowAd passes when it asks whether an interstitial is preloaded.
    ads.keyedNetwork().preloadInterstitial(std::nullopt);
}

void watchvideo::watchVideo() {
    ShowAd("rewardedVideo");
}

void watchvideo::ShowAd(const std::string& zone) {
    // The callback captures `this`, so `life()` goes along with it in the options.
    gh::VideoShowOptions options{life(), [this](gh::VideoResult result) { AdCallbackhanler(result); }};
    gh::AdvertService& ads = engine().adverts();
    if (ads.videoNetwork().isReady(zone)) {
        ads.videoNetwork().show(zone, options);
        return;
    }
    if (ads.keyedNetwork().hasPreloadedInterstitial(std::nullopt)) {
        ads.keyedNetwork().showInterstitial();
        ifVideoWatched();
        return;
    }
    // Nothing to watch: the fail panel offers the refight, so the player is never left in an ended bout.
    ifVideoNotWatched();
}

void watchvideo::AdCallbackhanler(gh::VideoResult result) {
    switch (result) {
    case gh::VideoResult::Failed:
        gh::Log("Ad failed");
        ifVideoNotWatched();
        break;
    case gh::VideoResult::Skipped:
        gh::Log("Ad Skipped");
        ifVideoNotWatched();
        break;
    case gh::VideoResult::Finished:
        ifVideoWatched();
        break;
    }
}

void watchvideo::ifVideoWatched() {
    if (BC) BC->videoFun();
}

void watchvideo::ifVideoNotWatched() {
    // Without a battle or a fail panel the result is dropped quietly.
    if (BC && BC->failPannel) BC->failPannel->SetActive(true);
}
