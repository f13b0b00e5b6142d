/*
 * Turns the menu's buttons and the Escape key into scene loads, stored settings, store links and
 * adverts. OnStart looks up and preloads the interstitial that Exiitscreen may show later. Escape
 * runs from OnUpdate through MenuInFront to Exiitscreen, and the canvas enabled there stops
 * OnUpdate from opening the confirmation again on the next frame. Both calls that show an advert
 * ask AdvertsAllowed first, which reads the store each time, so an acceptance given while the menu
 * is loaded counts at once.
 */
#include "frontend/mainmenu.h"

#include <string>

#include "common/GameNames.h"
#include "common/SettingsKeys.h"
#include "frontend/StoreLinks.h"
#include "frontend/Trendids.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/services/Adverts.h"
#include "platform/services/PlacementInterstitial.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UI.h"

namespace {
constexpr float kClickVolume = 0.7f;
} // namespace

void mainmenu::OnStart() {
    if (exitScreen) exitScreen->SetEnabled(false);
    gh::SettingsStore& store = engine().settings();
    // Written only when the key is missing, so a value stored earlier survives each return to the
    // menu.
    if (!store.Has(SettingsKeys::Tutorial)) store.WriteInt(SettingsKeys::Tutorial, 1);
    // The scale belongs to the engine, not to this scene, so a value left by an earlier scene is
    // put back to normal speed.
    engine().time().SetTimeScale(1);
    placementAds = scene().FindObjectOfType<gh::PlacementInterstitial>();
    if (placementAds) engine().adverts().placementNetwork().preload(*placementAds);
}

void mainmenu::OnUpdate() {
    // The held state, not the press: holding the key reopens the confirmation whenever it closes.
    // Only over the menu itself: a dialog in front takes Back for itself, and neither the logo nor the
    // privacy screen is the place to ask the player to leave (or to show an advert).
    if (input().keyboard.Held(gh::KeyCode::Escape) && exitScreen && !exitScreen->IsEnabled() && MenuInFront())
        Exiitscreen();
}

bool mainmenu::MenuInFront() const {
    const gh::Button* front = scene().System<gh::UISystem>().MainButton();
    // Climbs from the button through its parents to the root. With no main button, or with
    // startGameCanvas unbound, nothing matches and Escape does nothing.
    for (const gh::Object* o = front ? &front->object() : nullptr; o; o = o->parent())
        if (o == startGameCanvas.get()) return true;
    return false;
}

bool mainmenu::AdvertsAllowed() {
    // The advertising partners use a device identifier: no advert before the policy is accepted.
    return SettingsKeys::IsYes(engine().settings().ReadInt(SettingsKeys::PrivacyPolicy));
}

void mainmenu::Click() {
    if (auto* player = GetComponent<gh::AudioPlayer>()) player->PlayOneShot(sound_touch, kClickVolume);
}

void mainmenu::Open(std::string_view link) {
    StoreLinks::OpenQuietly(engine().phone(), std::string(link));
}

void mainmenu::PlayLevel() {
    Click();
    if (AdvertsAllowed()) engine().adverts().autoNetwork().showSplash(std::nullopt);
    engine().scenes().LoadNow(SceneNames::CharacterSelection);
}

void mainmenu::Reset() {
    Click();
    gh::SettingsStore& store = engine().settings();
    // These keys stay in the store with the value 0, whereas ResetDeleted below is removed, so a
    // Has check tells the two apart.
    for (std::string_view key : SettingsKeys::ResetToZero)
        store.WriteInt(key, 0);
    store.Delete(SettingsKeys::ResetDeleted);
}

void mainmenu::Exiitscreen() {
    Click();
    if (placementAds && AdvertsAllowed()) engine().adverts().placementNetwork().showIfLoaded(*placementAds);
    if (exitScreen) {
        // noexit switches off only the canvas, but the object may also be inactive; both are set
        // because either one alone would leave the confirmation hidden.
        exitScreen->object().SetActive(true);
        exitScreen->SetEnabled(true);
    }
}

void mainmenu::noexit() {
    Click();
    if (exitScreen) exitScreen->SetEnabled(false);
}

void mainmenu::Exit() {
    Click();
    engine().phone().Quit();
}

void mainmenu::Rateus() {
    Click();
    if (RateusCanvas) RateusCanvas->SetActive(true);
}

void mainmenu::HideRateus() {
    Click();
    if (RateusCanvas) RateusCanvas->SetActive(false);
}

void mainmenu::more() {
    Click();
    Open(Trendids::MORE_APPS_URL);
}

void mainmenu::cargame() {
    Click();
    Open(StoreLinks::CarGame);
}

void mainmenu::promo() {
    Click();
    Open(StoreLinks::Promo);
}

void mainmenu::war() {
    Open(StoreLinks::War);
}

void mainmenu::wild() {
    Open(StoreLinks::Wild);
}

void mainmenu::fb() {
    Click();
}

void mainmenu::twitter() {
    Click();
}

void mainmenu::yt() {}

void mainmenu::ExitBarOpen() {}

void mainmenu::ExitBarClose() {}

void mainmenu::startGame() {
    engine().scenes().LoadNow(SceneNames::CrazylevelScene);
}
