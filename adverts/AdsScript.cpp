/*
 * Sets up four advert networks and shows their adverts on request. OnCreate and OnStart do the
 * initialising and the first loads. The placements then go through the Try methods, which test
 * readiness, show, and return a bool so that a second network can be tried when the first has
 * nothing; LocationAd alone skips that test. The script's own state is two handles, bannerView and
 * interstitial, each replaced by releasing the old object, creating a new one, then subscribing
 * and loading it. The event handlers only log, so no event changes what is held or shown.
 */
#include "adverts/AdsScript.h"

#include <string>

#include "adverts/AdvertSettings.h"
#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"

namespace {
// std::string_view does not convert to std::string implicitly, so each setting is copied into a
// string at the call that needs one.
std::string Text(std::string_view s) {
    return std::string(s);
}
} // namespace

gh::AdvertService& AdsScript::ads() const {
    return engine().adverts();
}

void AdsScript::OnCreate() {
    gh::KeyedNetwork& keyed = ads().keyedNetwork();
    // The key goes in before initialise(), and the preload comes last because TryKeyed shows
    // nothing unless an interstitial has been preloaded.
    keyed.setSdkKey(Text(AdvertSettings::KeyedSdkKey));
    keyed.initialise();
    keyed.preloadInterstitial(std::nullopt);
}

void AdsScript::OnStart() {
    ads().videoNetwork().initialise(Text(AdvertSettings::GlueVideoGameId), false);
    ads().locationNetwork().cacheInterstitial(Text(AdvertSettings::DefaultLocation));
    gh::AdUnitNetwork& adUnit = ads().adUnitNetwork();
    adUnit.setPauseOnBackground(true);
    adUnit.initialise(Text(AdvertSettings::InterstitialAdUnitId));
    // Stays after adUnit.initialise(), because it creates and loads its object through that same
    // network.
    RequestInterstitial();
}

void AdsScript::OnDestroy() {
    Release(bannerView);
    Release(interstitial);
}

void AdsScript::RequestInterstitial() {
    // The old object goes first: the assignment below overwrites the handle kept here, after which
    // OnDestroy could no longer release it.
    Release(interstitial);
    interstitial = ads().adUnitNetwork().createInterstitial(Text(AdvertSettings::InterstitialAdUnitId));
    SubscribeAndLoad(interstitial,
                     Listener(&AdsScript::HandleInterstitialLoaded,
                              &AdsScript::HandleInterstitialFailedToLoad,
                              &AdsScript::HandleInterstitialOpened, &AdsScript::HandleInterstitialClosed,
                              &AdsScript::HandleInterstitialLeftApplication));
}

void AdsScript::RequestBanner() {
    Release(bannerView);
    bannerView = ads().adUnitNetwork().createBanner(Text(AdvertSettings::BannerAdUnitId),
                                                    gh::BannerSize::Smart, gh::BannerPosition::Top);
    SubscribeAndLoad(bannerView, Listener(&AdsScript::HandleAdLoaded, &AdsScript::HandleAdFailedToLoad,
                                          &AdsScript::HandleAdOpened, &AdsScript::HandleAdClosed,
                                          &AdsScript::HandleAdLeftApplication));
}

// SubscribeAndLoad calls this for each load. The targeting values are constants, so banner and
// interstitial go out with the same ones.
gh::AdRequest AdsScript::CreateAdRequest() {
    gh::AdRequestBuilder builder;
    builder.AddTestDevice(Text(AdvertSettings::EmulatorTestDevice))
        .AddTestDevice(Text(AdvertSettings::TestDeviceId))
        .AddKeyword("game")
        .SetGender(gh::AdGender::Male)
        .SetBirthday({1985, 1, 1})
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF");
    return ads().adUnitNetwork().buildRequest(builder);
}

void AdsScript::KeyedAd() {
    TryKeyed();
}

void AdsScript::VideoWithKeyed() {
    // With a video ready, TryVideo shows it and returns true, and the keyed network is not asked.
    // With neither ready, nothing is shown and nothing is logged.
    if (!TryVideo()) TryKeyed();
}

void AdsScript::VideoWithAdUnit() {
    if (!TryVideo()) TryAdUnit();
}

void AdsScript::onlyAdUnit() {
    TryAdUnit();
}

void AdsScript::ShowInterstitial() {
    if (!TryAdUnit()) gh::Log("Interstitial is not ready yet");
}

void AdsScript::LocationAd() {
    ads().locationNetwork().showInterstitial(Text(AdvertSettings::DefaultLocation));
}

bool AdsScript::TryVideo() {
    gh::VideoNetwork& video = ads().videoNetwork();
    if (!video.isReady(std::nullopt)) return false;
    // No zone and no options are passed, so unlike watchvideo::ShowAd this call gets no result
    // back; the true below means only that show() was called.
    video.show(std::nullopt, std::nullopt);
    return true;
}

bool AdsScript::TryKeyed() {
    gh::KeyedNetwork& keyed = ads().keyedNetwork();
    if (!keyed.hasPreloadedInterstitial(std::nullopt)) return false;
    keyed.showInterstitial();
    return true;
}

bool AdsScript::TryAdUnit() {
    gh::AdUnitNetwork& adUnit = ads().adUnitNetwork();
    if (!adUnit.isLoaded(interstitial)) return false;
    adUnit.show(interstitial);
    return true;
}

// The five handlers are told apart by position alone and share one type, so swapping two still
// compiles and logs the wrong event. Each is wrapped in a lambda that calls the member pointer on
// a raw `this`; life() is handed over with them.
gh::AdUnitListener AdsScript::Listener(Handler loaded, Handler failed, Handler opening, Handler closed,
                                       Handler left) {
    auto bind = [this](Handler h) {
        return [this, h](gh::AdUnitObject sender, const gh::AdEventArgs& args) { (this->*h)(sender, args); };
    };
    return {life(), bind(loaded), bind(failed), bind(opening), bind(closed), bind(left)};
}

void AdsScript::SubscribeAndLoad(gh::AdUnitObject object, gh::AdUnitListener listener) {
    gh::AdUnitNetwork& adUnit = ads().adUnitNetwork();
    // Subscribing comes before loading, so that an outcome reported as early as inside load()
    // already has its listener.
    adUnit.subscribe(object, std::move(listener));
    adUnit.load(object, CreateAdRequest());
}

// Takes the handle by value, so the caller's member is not reset here; the Request methods assign
// a new one straight afterwards. An empty handle is skipped.
void AdsScript::Release(gh::AdUnitObject object) {
    if (object) ads().adUnitNetwork().destroy(object);
}

// The banner and the interstitial have separate handlers so that a log line tells which of the two
// an event came from.
void AdsScript::HandleAdLoaded(gh::AdUnitObject, const gh::AdEventArgs&) {
    gh::Log("HandleAdLoaded event received");
}

void AdsScript::HandleAdFailedToLoad(gh::AdUnitObject, const gh::AdEventArgs& args) {
    // The logged name differs from the method's: search the log for HandleFailedToReceiveAd.
    gh::Log("HandleFailedToReceiveAd event received with message: " + args.message);
}

void AdsScript::HandleAdOpened(gh::AdUnitObject, const gh::AdEventArgs&) {
    gh::Log("HandleAdOpened event received");
}

void AdsScript::HandleAdClosed(gh::AdUnitObject, const gh::AdEventArgs&) {
    gh::Log("HandleAdClosed event received");
}

void AdsScript::HandleAdLeftApplication(gh::AdUnitObject, const gh::AdEventArgs&) {
    gh::Log("HandleAdLeftApplication event received");
}

void AdsScript::HandleInterstitialLoaded(gh::AdUnitObject, const gh::AdEventArgs&) {
    gh::Log("HandleInterstitialLoaded event received");
}

void AdsScript::HandleInterstitialFailedToLoad(gh::AdUnitObject, const gh::AdEventArgs& args) {
    gh::Log("HandleInterstitialFailedToLoad event received with message: " + args.message);
}

void AdsScript::HandleInterstitialOpened(gh::AdUnitObject, const gh::AdEventArgs&) {
    gh::Log("HandleInterstitialOpened event received");
}

void AdsScript::HandleInterstitialClosed(gh::AdUnitObject, const gh::AdEventArgs&) {
    gh::Log("HandleInterstitialClosed event received");
}

void AdsScript::HandleInterstitialLeftApplication(gh::AdUnitObject, const gh::AdEventArgs&) {
    gh::Log("HandleInterstitialLeftApplication event received");
}
