// AdsScript: the game's advert glue, one per scene that places adverts through it.
//
//   OnCreate / OnStart        - set the networks up (KeyedNetwork at creation; VideoNetwork,
//                               LocationNetwork and the AdUnitNetwork interstitial on the first frame)
//   RequestInterstitial, RequestBanner, CreateAdRequest
//                             - the AdUnitNetwork objects this script owns, and their request
//   KeyedAd, VideoWithKeyed, VideoWithAdUnit, onlyAdUnit, ShowInterstitial, LocationAd
//                             - placements: each provider in turn is asked whether it is ready and
//                               the first that is shows; the rest are not asked
//   Handle...                 - the AdUnitNetwork events: each writes one log line
//
// Readiness lives in the networks and is asked at the moment of each placement.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/services/Adverts.h"

using VideoResult = gh::VideoResult;

class AdsScript : public gh::Behaviour {
  public:
    /// The banner made by the last RequestBanner; none until then.
    gh::AdBanner bannerView;
    /// The interstitial made by the last RequestInterstitial (on the first frame).
    gh::AdInterstitial interstitial;

    void OnCreate() override;
    void OnStart() override;
    /// Releases the banner and the interstitial: they belong to this script.
    void OnDestroy() override;

    /// Replaces `interstitial` with a new one and loads it.
    void RequestInterstitial();
    /// Replaces `bannerView` with a new smart banner at the top of the screen and loads it.
    void RequestBanner();
    /// A fresh targeted request for the AdUnitNetwork.
    gh::AdRequest CreateAdRequest();

    void KeyedAd();
    void VideoWithKeyed();
    void VideoWithAdUnit();
    void onlyAdUnit();
    /// Like onlyAdUnit, but says so in the log when the interstitial is not ready.
    void ShowInterstitial();
    /// Asks the LocationNetwork to show at the default location, with no readiness test.
    void LocationAd();

    void HandleAdLoaded(gh::AdUnitObject sender, const gh::AdEventArgs& args);
    void HandleAdFailedToLoad(gh::AdUnitObject sender, const gh::AdEventArgs& args);
    void HandleAdOpened(gh::AdUnitObject sender, const gh::AdEventArgs& args);
    void HandleAdClosed(gh::AdUnitObject sender, const gh::AdEventArgs& args);
    void HandleAdLeftApplication(gh::AdUnitObject sender, const gh::AdEventArgs& args);
    void HandleInterstitialLoaded(gh::AdUnitObject sender, const gh::AdEventArgs& args);
    void HandleInterstitialFailedToLoad(gh::AdUnitObject sender, const gh::AdEventArgs& args);
    void HandleInterstitialOpened(gh::AdUnitObject sender, const gh::AdEventArgs& args);
    void HandleInterstitialClosed(gh::AdUnitObject sender, const gh::AdEventArgs& args);
    void HandleInterstitialLeftApplication(gh::AdUnitObject sender, const gh::AdEventArgs& args);

  private:
    using Handler = void (AdsScript::*)(gh::AdUnitObject, const gh::AdEventArgs&);

    gh::AdvertService& ads() const;
    /// Handlers for the events loaded, failed to load, opening, closed and leaving the application.
    gh::AdUnitListener Listener(Handler loaded, Handler failed, Handler opening, Handler closed,
                                Handler left);
    void SubscribeAndLoad(gh::AdUnitObject object, gh::AdUnitListener listener);
    void Release(gh::AdUnitObject object);
    // Providers: true when the provider was ready and has shown its advert.
    bool TryVideo();
    bool TryKeyed();
    bool TryAdUnit();
};
