// The main menu's controller: its first-frame set-up, the escape key (the phone's back button)
// and the handlers of the menu's buttons. Most handlers click first (the click sound at 0.7 on
// this object's sound player); `war`, `wild`, `yt`, `ExitBarOpen`, `ExitBarClose` and
// `startGame` do not.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/core/Behaviour.h"

namespace gh {
class Button;
class Canvas;
class PlacementInterstitial;
} // namespace gh

class mainmenu : public gh::Behaviour {
  public:
    /// Found by type on the first frame; empty when the scene has none.
    gh::Ref<gh::PlacementInterstitial> placementAds;
    /// The exit confirmation: visible only while both its object is active and its canvas enabled.
    gh::Ref<gh::Canvas> exitScreen;
    /// The button click.
    gh::ClipPtr sound_touch;
    /// The rate-us dialog.
    gh::Ref<gh::Object> RateusCanvas;
    /// The menu's own screen: Escape asks to leave only while nothing stands in front of it.
    gh::Ref<gh::Object> startGameCanvas;
    // The menu's layout, for tools and content; no handler reads these.
    gh::Ref<gh::Object> selectLevelCanvas;
    gh::Ref<gh::Object> loadingGameCanvas;
    gh::Ref<gh::Button> RateusButton;
    gh::Ref<gh::Button> ExitButton;
    gh::Ref<gh::Button> ShareButton;
    gh::Ref<gh::Button> MoreButton;

    void OnStart() override;
    void OnUpdate() override;

    /// Splash advert, then the character selection.
    void PlayLevel();
    /// Clears the reset list of the stored settings.
    void Reset();
    /// Opens the exit confirmation (with an interstitial if one is loaded).
    void Exiitscreen();
    /// Closes the exit confirmation: its canvas goes off, its object stays active.
    void noexit();
    void Exit();
    void Rateus();
    void HideRateus();
    /// The store's list of the publisher's apps.
    void more();
    // Store pages of the publisher's other apps.
    void cargame();
    void promo();
    void war();
    void wild();
    // Social buttons: a click and nothing more; `yt` not even that.
    void fb();
    void twitter();
    void yt();
    // Handlers of an exit-bar animation the menu does not have: no button of the layout calls them,
    // and they do nothing.
    void ExitBarOpen();
    void ExitBarClose();
    /// Loads the side game's scene "CrazylevelScene".
    void startGame();

  private:
    void Click();
    void Open(std::string_view link);
    /// The menu's own main button is the one the keys would press: no screen or dialog stands in front.
    bool MenuInFront() const;
    bool AdvertsAllowed();
};
