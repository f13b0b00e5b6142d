/*
 * Drives the main menu scene through button presses, a held Escape key and direct handler calls,
 * then checks what came of it in the recorded events, the settings store, the audio mixer and the
 * scene's objects. The tests start from OpenMenu, which puts the menu in the state of a later
 * visit. Event counts build up until ClearEvents, so a test clears them before the action it wants
 * to count, or compares with the count it had before. Scene changes asked for by a handler show up
 * only after a further frame, which is why some tests run one before looking at the scene's name.
 */
#include "common/GameNames.h"
#include "tests/frontend/FrontEndFixture.h"

#include <algorithm>
#include <cmath>

#include "common/SettingsKeys.h"
#include "frontend/MainMenuAds.h"
#include "frontend/mainmenu.h"
#include "frontend/sharetext.h"
#include "platform/audio/Audio.h"
#include "platform/core/Input.h"
#include "platform/ui/UI.h"

namespace {

class Menu : public FrontEndTest {
  protected:
    /// The menu on a later visit: no logo, no intro, policy accepted.
    void OpenMenu() {
        // These two flags are static and outlive a test, so they are set on each opening instead
        // of being left to whatever ran before.
        LogoPresetation::firstLaunch = false;
        vidmngr::vid = true;
        store().WriteInt(SettingsKeys::PrivacyPolicy, 1);
        // Cleared after the policy is stored but before the scene opens, so that what the menu
        // does while opening stays countable, such as its advert preload.
        ClearEvents();
        Open(SceneNames::MainMenu);
        Frames(1);
    }
    mainmenu& menu() { return Component<mainmenu>(); }
    gh::Canvas& exitCanvas() { return *Find(ObjectNames::exitScreen).GetComponent<gh::Canvas>(); }
    // Counts the requests since the last ClearEvents, so the expected numbers in a test run on
    // from one step to the next.
    std::size_t ShowIfLoaded() const { return Count("ad", "op", "showIfLoaded"); }
    // The key keeps this state over the following frames until it is set again; a test that
    // presses it must also release it to get a second press.
    void HoldEscape(bool down) {
        engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, down);
    }
};

TEST_F(Menu, FirstFrameWritesTheTutorialFlagOnlyWhenAbsent) {
    // Starting from a stopped clock shows that the menu itself sets the time scale back to 1.
    engine().time().SetTimeScale(0);
    OpenMenu();
    EXPECT_EQ(Count("store", "key", SettingsKeys::Tutorial), 1u);
    EXPECT_EQ(store().ReadInt(SettingsKeys::Tutorial), 1);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1);
    EXPECT_FALSE(exitCanvas().IsEnabled());
    EXPECT_EQ(Count("ad", "op", "preload"), 1u);

    // A stored 0 still counts as present. If the menu tested the value and not the key's presence,
    // it would write 1 again and the tutorial would come back.
    store().WriteInt(SettingsKeys::Tutorial, 0); // the first fight has shown the tutorial
    ClearEvents();
    Enter(SceneNames::MainMenu);
    Frames(1);
    EXPECT_EQ(Count("store", "key", SettingsKeys::Tutorial), 0u);
    EXPECT_EQ(store().ReadInt(SettingsKeys::Tutorial), 0);
}

// The escape test looks at the canvas alone: holding the key reopens a confirmation that noexit
// closed, on the next frame, with another advert request.
TEST_F(Menu, HeldEscapeReopensTheConfirmationAfterNoexit) {
    OpenMenu();
    // Waits until the interstitial has loaded and the loading canvas is gone, with no show request
    // made yet. The counts of 1, 2 and 3 below then come from the exit confirmation alone.
    ASSERT_TRUE(RunUntil([&] {
        return ShowIfLoaded() == 0 && Count("log", "text", "HandleInterstitialLoaded event received") > 0 &&
               !Active(ObjectNames::LoadingCanvas);
    }));
    HoldEscape(true);
    Frames(1);
    EXPECT_TRUE(exitCanvas().IsEnabled());
    EXPECT_EQ(ShowIfLoaded(), 1u);
    Frames(3);
    EXPECT_EQ(ShowIfLoaded(), 1u) << "an open confirmation is not opened again";

    // Escape is still held here, so the confirmation stays closed only until the next frame looks
    // at the key.
    Press(ObjectNames::Path({ObjectNames::exitScreen, ObjectNames::noexit}));
    EXPECT_FALSE(exitCanvas().IsEnabled());
    EXPECT_TRUE(Find(ObjectNames::exitScreen).activeSelf()) << "noexit leaves the object on";
    Frames(1);
    EXPECT_TRUE(exitCanvas().IsEnabled());
    EXPECT_EQ(ShowIfLoaded(), 2u);

    HoldEscape(false);
    // With the key up, the handler is called directly to close the canvas, and the count stays at
    // 2; the on-screen exit button then makes the third request.
    menu().noexit();
    Frames(2);
    EXPECT_FALSE(exitCanvas().IsEnabled()) << "released, the key opens nothing";
    Press(ObjectNames::Path({ObjectNames::mainCanvas, ObjectNames::Exiitscreen}));
    EXPECT_EQ(ShowIfLoaded(), 3u);
    Press(ObjectNames::Path({ObjectNames::exitScreen, ObjectNames::Exit}));
    EXPECT_TRUE(engine().quitRequested());
}

// Escape over the settings panel closes the panel and nothing else, however long it is held; the
// next Escape asks to leave as before.
TEST_F(Menu, EscapeThatClosesTheSettingsDoesNotAlsoAskToLeave) {
    OpenMenu();
    ASSERT_TRUE(RunUntil([&] { return !Active(ObjectNames::LoadingCanvas); }));
    Press(ObjectNames::Path({ObjectNames::mainCanvas, ObjectNames::OpenSettings}));
    ASSERT_TRUE(Find(ObjectNames::settingsPanel).activeSelf());
    HoldEscape(true);
    // Several frames with the key down: the settings close early in the hold, and the remaining
    // frames would open the confirmation if the same press were allowed to count twice.
    Frames(5);
    EXPECT_FALSE(Find(ObjectNames::settingsPanel).activeSelf());
    EXPECT_FALSE(exitCanvas().IsEnabled());
    EXPECT_EQ(ShowIfLoaded(), 0u);
    // A frame with the key up separates the two presses; without it the second hold would be a
    // continuation of the first.
    HoldEscape(false);
    Frames(1);
    HoldEscape(true);
    Frames(1);
    EXPECT_TRUE(exitCanvas().IsEnabled());
}

TEST_F(Menu, ResetClearsItsListOnly) {
    // The first round leaves the ResetDeleted key unstored and the second stores it. The expected
    // writes are the same for both, so the delete is recorded even when there is nothing to
    // remove.
    for (bool lockStored : {false, true}) {
        OpenMenu();
        if (lockStored) store().WriteInt(SettingsKeys::ResetDeleted, 1);
        // Gives the reset a value other than 0 to clear; the ClearEvents after it keeps this write
        // out of the list compared below.
        store().WriteInt(SettingsKeys::LevelKey, 7);
        ClearEvents();
        Press(ObjectNames::Path({ObjectNames::mainCanvas, ObjectNames::Reset}));
        EXPECT_EQ(StoreWrites(),
                  (std::vector<std::string>{"int LevelKey=0", "int SavedQuest=0", "int TotalScore=0",
                                            "int car1=0", "int car2=0", "delete FreeModeLock=null"}));
        for (std::string_view key : {SettingsKeys::LevelKey, SettingsKeys::SavedQuest,
                                     SettingsKeys::TotalScore, SettingsKeys::car1, SettingsKeys::car2}) {
            // The progress keys are set to 0 and remain in the store, unlike ResetDeleted, which
            // must be gone altogether.
            EXPECT_TRUE(store().Has(key)) << key;
            EXPECT_EQ(store().ReadInt(key), 0) << key;
        }
        EXPECT_FALSE(store().Has(SettingsKeys::ResetDeleted));
        // The accepted policy and the player's name are outside the reset's list and must survive
        // it.
        EXPECT_EQ(store().ReadInt(SettingsKeys::PrivacyPolicy), 1);
        EXPECT_TRUE(store().Has(SettingsKeys::PlayerName));
    }
}

// Which handlers click, and what else each does.
// A headless engine makes silent clips; the tests that listen ask for real ones.
void Listen(gh::Engine& engine) {
    engine.SetSynthesisesSound(true);
}

TEST_F(Menu, HandlersClickAndOpenTheirLinks) {
    Listen(engine());
    struct Case {
        const char* name;
        void (mainmenu::*handler)();
        bool clicks;
        const char* link; // nullptr: none
    };
    // The handlers are called one after another with no frame run between them, so the scene loads
    // and the quit they ask for don't take the menu away before the table is done.
    const Case cases[] = {
        {ObjectNames::Reset, &mainmenu::Reset, true, nullptr},
        {ObjectNames::Exiitscreen, &mainmenu::Exiitscreen, true, nullptr},
        {ObjectNames::noexit, &mainmenu::noexit, true, nullptr},
        {ObjectNames::Rateus, &mainmenu::Rateus, true, nullptr},
        {ObjectNames::HideRateus, &mainmenu::HideRateus, true, nullptr},
        {"more", &mainmenu::more, true, "market://search?q=pub: Vornak"},
        {"cargame", &mainmenu::cargame, true, "market://details?id=com.vornak.nightrally"},
        {"promo", &mainmenu::promo, true, "market://details?id=com.vornak.emberkeep"},
        {"war", &mainmenu::war, false, "market://details?id=com.vornak.ironlegion"},
        {"wild", &mainmenu::wild, false, "market://details?id=com.vornak.wildhunt"},
        {"fb", &mainmenu::fb, true, nullptr},
        {"twitter", &mainmenu::twitter, true, nullptr},
        {"yt", &mainmenu::yt, false, nullptr},
        {"ExitBarOpen", &mainmenu::ExitBarOpen, false, nullptr},
        {"ExitBarClose", &mainmenu::ExitBarClose, false, nullptr},
        {ObjectNames::PlayLevel, &mainmenu::PlayLevel, true, nullptr},
        {ObjectNames::Exit, &mainmenu::Exit, true, nullptr},
        {"startGame", &mainmenu::startGame, false, nullptr},
    };
    OpenMenu();
    gh::AudioMixer& mixer = engine().audio();
    for (const Case& c : cases) {
        // Taken afresh for each handler, because earlier clicks are still playing. With 3 voices
        // before it, Reset must leave 4 and war must leave 3.
        const std::size_t voices = mixer.playingCount();
        ClearEvents();
        (menu().*c.handler)();
        // A click adds a voice and cuts none: the clicks of earlier handlers play on.
        EXPECT_EQ(mixer.playingCount(), voices + (c.clicks ? 1 : 0)) << c.name;
        const auto links = Events("link");
        // An ASSERT, since links[0] is read next and would be out of range if no link had been
        // opened.
        ASSERT_EQ(links.size(), c.link ? 1u : 0u) << c.name;
        if (c.link) {
            EXPECT_EQ(links[0].FieldText("url"), c.link) << c.name;
        }
    }
}

// The click plays at 0.7 of the player's volume: compare its mix with the clip played at full volume.
TEST_F(Menu, ClickPlaysAtSevenTenths) {
    Listen(engine());
    OpenMenu();
    engine().audio().StopAll();
    // Renders 2048 frames of two channels, 4096 samples, and returns the largest absolute value.
    // Rendering also moves the mixer on, so each call hears the next stretch of sound.
    const auto peak = [](gh::AudioMixer& mixer) {
        std::vector<float> stereo(2 * 2048);
        mixer.Render(stereo);
        float top = 0;
        for (float v : stereo)
            top = std::max(top, std::abs(v));
        return top;
    };
    peak(engine().audio()); // the menu's music, stopped, fades out
    // A mixer of its own plays the same clip with default settings, so nothing else from the menu
    // is in the reference peak.
    gh::AudioMixer reference;
    reference.Play(menu().sound_touch, {});
    const float full = peak(reference);
    // fb serves as the clicking handler because it plays the click without opening a link or
    // changing the scene.
    menu().fb();
    // Guards the division below: a silent clip would give a peak of 0 and a ratio that means
    // nothing.
    ASSERT_GT(full, 0.1f);
    EXPECT_NEAR(peak(engine().audio()) / full, 0.7f, 0.02f);
}

TEST_F(Menu, HandlersShowTheirScreensAndLoadTheirScenes) {
    OpenMenu();
    Press(ObjectNames::Path({ObjectNames::mainCanvas, ObjectNames::Rateus}));
    EXPECT_TRUE(Active(ObjectNames::RateusCanvas));
    Press(ObjectNames::Path({ObjectNames::RateusCanvas, ObjectNames::HideRateus}));
    EXPECT_FALSE(Active(ObjectNames::RateusCanvas));

    Press(ObjectNames::Path({ObjectNames::mainCanvas, ObjectNames::PlayLevel}));
    EXPECT_EQ(Count("ad", "op", "showSplash"), 1u);
    // The press only asks for the scene; the change is there to see after this frame.
    Frames(1);
    EXPECT_EQ(scene().name(), SceneNames::CharacterSelection);

    // PlayLevel has left the menu, so it must be entered again before its other button can be
    // pressed.
    Enter(SceneNames::MainMenu);
    Press(ObjectNames::Path({ObjectNames::mainCanvas, "startGame"}));
    Frames(1);
    EXPECT_EQ(scene().name(), SceneNames::CrazylevelScene);
}

TEST_F(Menu, ShareTextIsOneLineWithTheStoreLink) {
    OpenMenu();
    // The list of Java calls is not emptied by ClearEvents, so the test remembers its length and
    // compares only what the press added. With 2 calls there before, `made` starts at index 2.
    const std::size_t callsBefore = engine().phone().javaCalls().size();
    Press(ObjectNames::Path({ObjectNames::mainCanvas, "shareText"}));
    const auto shares = Events("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].FieldText("subject"), "Grimhollow");
    EXPECT_EQ(shares[0].FieldText("text"),
              "PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK "
              "https://play.google.com/store/apps/details?id=com.vornak.grimhollow");
    const auto& calls = engine().phone().javaCalls();
    const std::vector<gh::JavaCall> made(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore),
                                         calls.end());
    const std::string intent = "android.content.Intent";
    // Compares the whole list in order, so an extra, missing or swapped call fails. The text is
    // taken from the share event, which ties the intent to the same wording.
    EXPECT_EQ(made, (std::vector<gh::JavaCall>{
                        {intent, "setAction", {"android.intent.action.SEND"}},
                        {intent, "setType", {"text/plain"}},
                        {intent, "putExtra", {"android.intent.extra.SUBJECT", "Grimhollow"}},
                        {intent, "putExtra", {"android.intent.extra.TEXT", shares[0].FieldText("text")}},
                        {"android.app.Activity", "startActivity", {intent}},
                    }));
}

// The simple menu's hooks reach the advert glue's placements.
TEST_F(Menu, AdvertHooksForwardToTheGlue) {
    struct Case {
        void (MainMenu::*hook)();
        const char* role;
        const char* firstOp;
    };
    OpenMenu();
    // Each hook is known by the first advert event it causes: which role answered and which
    // operation it began with. Events after the first are not compared.
    for (const Case& c : {Case{&MainMenu::play, "KeyedNetwork", "hasPreloadedInterstitial"},
                          Case{&MainMenu::restRT, "VideoNetwork", "isReady"},
                          Case{&MainMenu::Exit, "LocationNetwork", "showInterstitial"}}) {
        ClearEvents();
        (Component<MainMenu>().*c.hook)();
        const auto ads = Events("ad");
        ASSERT_FALSE(ads.empty()) << c.firstOp;
        EXPECT_EQ(ads[0].FieldText("role"), c.role);
        EXPECT_EQ(ads[0].FieldText("op"), c.firstOp);
    }
}

} // namespace

namespace {
// On a 4:3 tablet as on 16:9 and 20:9 phones, every button of the menu is on the screen whole.
TEST_F(Menu, EveryButtonIsOnTheScreenAtEveryShape) {
    OpenMenu();
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{800, 600}, Shape{1280, 720}, Shape{1600, 720}}) {
        const int width = shape.width, height = shape.height;
        const auto w = float(width), h = float(height);
        // The interface gets the new size, and ComputeRect below is given the same one, so no
        // frame has to run between shapes.
        scene().System<gh::UISystem>().SetScreenSize(w, h);
        int buttons = 0;
        scene().ForEachObject([&](gh::Object& o) {
            // Buttons that can't be pressed at the moment are passed over, so their place on the
            // screen is not checked.
            if (!o.GetComponent<gh::Button>() || !o.GetComponent<gh::Button>()->IsPressable()) return;
            ++buttons;
            const gh::Rect r = o.GetComponent<gh::UIRect>()->ComputeRect(w, h);
            // The whole rectangle must lie inside, edges included: on the 800 wide screen a button
            // at x 700 with width 100 just fits, and one with width 120 ends at 820 and fails.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h)
                << o.Path() << " at " << width << "x" << height;
        });
        // Keeps the test from passing on an empty menu, where the loop would have checked nothing.
        EXPECT_GT(buttons, 10);
    }
}
} // namespace
