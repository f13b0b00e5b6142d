#include "common/GameNames.h"
#include "tests/frontend/FrontEndFixture.h"

#include <set>

#include "common/SettingsKeys.h"
#include "platform/core/Input.h"
#include "platform/ui/UI.h"

namespace {

class BackAndConsent : public FrontEndTest {
  protected:
    void Hold(int key, bool down) { engine().input().keyboard.Set(gh::InputSource::Script, key, down); }
    /// The key held for `frames` frames, then let go for one.
    void Tap(int key, int frames = 1) {
        Hold(key, true);
        Frames(frames);
        Hold(key, false);
        Frames(1);
    }
    /// Calls into the advert service that show or ask to show an advert, and adverts that came up.
    std::size_t AdvertsAsked() const {
        static const std::set<std::string> shows = {"show", "showInterstitial", "showIfLoaded", "showSplash",
                                                    "showDefaultAdvert"};
        std::size_t n = Count("adshow");
        for (const auto& e : Events("ad"))
            n += shows.count(e.FieldText("op"));
        return n;
    }
    bool ExitPromptUp() {
        return Active(ObjectNames::exitScreen) &&
               Find(ObjectNames::exitScreen).GetComponent<gh::Canvas>()->IsEnabled();
    }
    /// The menu of a later launch, policy accepted, once its loading canvas has handed over.
    void OpenAcceptedMenu() {
        LogoPresetation::firstLaunch = false;
        vidmngr::vid = true;
        store().WriteInt(SettingsKeys::PrivacyPolicy, 1);
        Open(SceneNames::MainMenu);
        ASSERT_TRUE(
            RunUntil([&] { return Active(ObjectNames::mainCanvas) && !Active(ObjectNames::LoadingCanvas); }));
        ClearEvents();
    }
};

// From a fresh launch, whatever the player presses on the logo, the intro or the privacy screen, no
// advert is shown or asked for, and nothing asks to leave over them, until the policy is accepted.
TEST_F(BackAndConsent, NoAdvertBeforeThePolicyIsAccepted) {
    struct Case {
        const char* screen;
        double at; // seconds of game time into the launch
        int key;
        int frames;
    };
    for (const Case c :
         {Case{"logo", 1, gh::KeyCode::Escape, 1}, Case{"logo", 1, gh::KeyCode::Escape, 120},
          Case{"intro", 5, gh::KeyCode::Escape, 1}, Case{"privacy", 8, gh::KeyCode::Escape, 1},
          Case{"privacy", 8, gh::KeyCode::Escape, 300}, Case{"privacy", 8, gh::KeyCode::LeftArrow, 1},
          Case{"privacy", 14, gh::KeyCode::Escape, 1}}) {
        LogoPresetation::firstLaunch = true;
        vidmngr::vid = false;
        store().Delete(SettingsKeys::PrivacyPolicy);
        Open(SceneNames::MainMenu);
        ClearEvents();
        ASSERT_TRUE(RunUntil([&] { return Now() >= c.at; })) << c.screen;
        Tap(c.key, c.frames);
        Frames(600);
        EXPECT_EQ(AdvertsAsked(), 0u) << c.screen << " " << c.key << " x" << c.frames;
        EXPECT_FALSE(ExitPromptUp()) << c.screen << " " << c.key << " x" << c.frames;
        EXPECT_TRUE(Active(ObjectNames::PrivacyPolicy)) << c.screen;
    }
    // Accepted, the menu's own Escape asks to leave, with its advert, as it always did.
    Press(ObjectNames::Path({ObjectNames::PrivacyPolicy, ObjectNames::AcceptPolicy}));
    ASSERT_TRUE(RunUntil([&] { return !Active(ObjectNames::LoadingCanvas); }));
    Frames(60);
    Tap(gh::KeyCode::Escape);
    EXPECT_TRUE(ExitPromptUp());
    EXPECT_EQ(Count("ad", "op", "showIfLoaded"), 1u);
}

// Back closes the dialog in front, however long it is held, and asks nothing more: the exit prompt
// never opens over a dialog, nor again over the menu until the key is pressed anew.
TEST_F(BackAndConsent, BackClosesTheDialogInFront) {
    struct Case {
        const char* dialog;
        std::string open; // the button that opens it
        std::string shownBy;
    };
    using namespace ObjectNames;
    for (const Case& c : {Case{"rating", Path({mainCanvas, Rateus}), RateusCanvas},
                          Case{"settings", Path({mainCanvas, OpenSettings}), settingsPanel},
                          Case{"exit prompt", Path({mainCanvas, Exiitscreen}), exitScreen}}) {
        OpenAcceptedMenu();
        Press(c.open);
        Frames(5); // the exit prompt's advert has come and gone
        const bool isExitPrompt = c.shownBy == exitScreen;
        auto up = [&] { return isExitPrompt ? ExitPromptUp() : Active(c.shownBy); };
        ASSERT_TRUE(up()) << c.dialog;
        ClearEvents();
        Hold(gh::KeyCode::Escape, true);
        Frames(30);
        EXPECT_FALSE(up()) << c.dialog;
        EXPECT_FALSE(ExitPromptUp()) << c.dialog;
        EXPECT_EQ(AdvertsAsked(), 0u) << c.dialog;
        Hold(gh::KeyCode::Escape, false);
        Frames(1);
        // Pressed again over the bare menu, it is the menu's: the exit prompt.
        Tap(gh::KeyCode::Escape);
        EXPECT_TRUE(ExitPromptUp()) << c.dialog;
    }
}

} // namespace
