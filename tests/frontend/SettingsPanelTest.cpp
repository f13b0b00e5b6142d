// The player's settings: what each stored value comes to at launch, the panel that changes them
// from the main menu and from the pause, and what the mixer makes of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "common/GameNames.h"
#include "common/SettingsKeys.h"
#include "frontend/LicencesPanel.h"
#include "frontend/LogoPresetation.h"
#include "frontend/PlayerSettings.h"
#include "frontend/vidmngr.h"
#include "platform/audio/Audio.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UI.h"
#include "tests/support/GameHarness.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole game on a data directory of its own. Launch replaces the running engine with a
// new one on the same directory, so a test can tell what was stored from what was only held in
// memory. `game` is null until the first Launch, so that call comes before the other helpers.
class Settings : public ::testing::Test {
  protected:
    // The process id keeps test processes that run side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("gh_settings_" + std::to_string(::getpid()));
    std::unique_ptr<GameHarness> game;

    // Clears what an interrupted run may have left under the same process id; a directory that
    // does not exist is no error.
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override {
        // The game goes first, so that it is not running on the directory while that is removed.
        game.reset();
        fs::remove_all(dir);
    }
    /// A launch of the game on the test's data directory.
    void Launch() {
        // Without this, make_unique would finish the new harness before the assignment destroyed
        // the old one.
        game.reset(); // one engine at a time
        game = std::make_unique<GameHarness>(0, "", true, dir);
    }
    gh::AudioMixer& mixer() { return game->engine().audio(); }
    bool Shown(const std::string& path) {
        // False also when only a parent is hidden. A path that matches nothing makes at(0) throw,
        // so a wrong name fails the test instead of reading as hidden.
        return game->scene().FindByPathSuffix(path).at(0)->activeInHierarchy();
    }
    // A settings row's objects are named after its setting's stored key: `key` and `key` + "Up".
    bool PressRow(std::string_view key, std::string_view button = "") {
        // With no button name this presses the row's own switch; "Up" or "Down" is joined to the
        // key without a separator. The result tells whether the press took.
        return game->Press(ObjectNames::Path({ObjectNames::settingsPanel, std::string(key).append(button)}));
    }
    // Reads the text the player sees, such as "70%", not the stored number. A switch has its text
    // on a "Label" child, so callers pass a path for it.
    std::string Value(std::string_view name) {
        return game->scene()
            .FindByPathSuffix(ObjectNames::Path({ObjectNames::settingsPanel, name}))
            .at(0)
            ->GetComponent<gh::Text>()
            ->text();
    }
    void Escape() {
        // The key is held for one frame and released for the next, so that a later Escape counts
        // as a new press.
        game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, true);
        game->Frames(1);
        game->engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, false);
        game->Frames(1);
    }
    /// The main menu's settings panel, past the start-up screens.
    void OpenFromTheMenu() {
        // Both flags are static and keep their value across launches, so they are set on each
        // call. The policy is stored before Start so that the menu finds it accepted on entry.
        LogoPresetation::firstLaunch = false;
        vidmngr::vid = true;
        game->engine().settings().WriteInt(SettingsKeys::PrivacyPolicy, 1);
        game->Start(SceneNames::MainMenu);
        game->Frames(2);
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::mainCanvas, ObjectNames::OpenSettings})));
    }
    /// The battle behind its pause panel.
    void PauseAFight() {
        game->Start(SceneNames::Battle);
        game->Frames(2);
        // The battle opens on its instructions. They are confirmed first, and the fight then gets
        // ten frames to run before Escape pauses it.
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
        game->Frames(10);
        Escape();
        ASSERT_TRUE(Shown(ObjectNames::pausePannel));
    }
};

TEST_F(Settings, EachStoredValueOrItsDefaultWhenMissingWrongTypedOrOutOfRange) {
    struct Case {
        PlayerSettings::Setting setting;
        std::string_view key;
        int fallback;
        std::optional<int> stored; // none: a text under the key
        int expected;
    };
    // A value out of range gives the default and is not clamped: effects at -5 become 100, not 0,
    // and difficulty 3 becomes 1, not 2. A volume of 0 is in range and is kept, not taken for a
    // missing one.
    const Case cases[] = {
        {PlayerSettings::MusicVolume, SettingsKeys::MusicVolume, 100, 30, 30},
        {PlayerSettings::MusicVolume, SettingsKeys::MusicVolume, 100, 0, 0},
        {PlayerSettings::MusicVolume, SettingsKeys::MusicVolume, 100, std::nullopt, 100},
        {PlayerSettings::MusicVolume, SettingsKeys::MusicVolume, 100, 101, 100},
        {PlayerSettings::EffectsVolume, SettingsKeys::EffectsVolume, 100, -5, 100},
        {PlayerSettings::EffectsVolume, SettingsKeys::EffectsVolume, 100, 70, 70},
        {PlayerSettings::ControlsSize, SettingsKeys::ControlsSize, 100, 140, 140},
        {PlayerSettings::ControlsSize, SettingsKeys::ControlsSize, 100, 50, 100},
        {PlayerSettings::ControlsOpacity, SettingsKeys::ControlsOpacity, 60, std::nullopt, 60},
        {PlayerSettings::ControlsOpacity, SettingsKeys::ControlsOpacity, 60, 20, 20},
        {PlayerSettings::LeftHanded, SettingsKeys::LeftHanded, 0, 1, 1},
        {PlayerSettings::LeftHanded, SettingsKeys::LeftHanded, 0, 2, 0},
        {PlayerSettings::Difficulty, SettingsKeys::Difficulty, 1, 0, 0},
        {PlayerSettings::Difficulty, SettingsKeys::Difficulty, 1, 2, 2},
        {PlayerSettings::Difficulty, SettingsKeys::Difficulty, 1, 3, 1},
        {PlayerSettings::Difficulty, SettingsKeys::Difficulty, 1, -1, 1},
        {PlayerSettings::Difficulty, SettingsKeys::Difficulty, 1, std::nullopt, 1},
        {PlayerSettings::Rumble, SettingsKeys::Rumble, 1, 0, 0},
        {PlayerSettings::Rumble, SettingsKeys::Rumble, 1, 7, 1},
        {PlayerSettings::Rumble, SettingsKeys::Rumble, 1, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from nothing, so that its first launch shows the default and no value
        // of the case before is read.
        fs::remove_all(dir);
        Launch();
        EXPECT_EQ(PlayerSettings::Get(c.setting), c.fallback) << c.key << ": nothing stored";
        // Makes sure that the key written below is the one this setting reads.
        EXPECT_EQ(PlayerSettings::RangeOf(c.setting).key, c.key);
        {
            // The block ends this store's life before the next launch opens the directory.
            gh::SettingsStore store(dir.string());
            if (c.stored)
                store.WriteInt(c.key, *c.stored);
            else
                store.WriteString(c.key, "loud");
        }
        Launch();
        // In a failure message -999 marks the cases that stored a text.
        EXPECT_EQ(PlayerSettings::Get(c.setting), c.expected) << c.key << " " << c.stored.value_or(-999);
    }
    // The difficulty the battle is built at is the stored one, or Normal.
    EXPECT_EQ(PlayerSettings::CurrentDifficulty(), Difficulty::Normal);
    // The volumes reach the mixer, and the rumble switch the rumble service, at launch.
    {
        gh::SettingsStore store(dir.string());
        store.WriteInt(SettingsKeys::MusicVolume, 40);
        store.WriteInt(SettingsKeys::EffectsVolume, 0);
        store.WriteInt(SettingsKeys::Rumble, 0);
        store.WriteInt(SettingsKeys::Difficulty, 2);
    }
    Launch();
    // The mixer takes a fraction, the stored percentage divided by 100: 40 gives 0.4.
    EXPECT_FLOAT_EQ(mixer().busVolume(gh::SoundBus::Music), 0.4f);
    EXPECT_FLOAT_EQ(mixer().busVolume(gh::SoundBus::Effects), 0);
    EXPECT_FALSE(game->engine().rumble().enabled());
    EXPECT_EQ(PlayerSettings::CurrentDifficulty(), Difficulty::Hard);
}

TEST_F(Settings, ChangedFromThePauseTheyAreHeardAtOnceKeepTheFightFrozenAndOutliveARestart) {
    Launch();
    PauseAFight();
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::OpenSettings})));
    game->Frames(1);
    EXPECT_TRUE(Shown(ObjectNames::settingsPanel));
    EXPECT_EQ(Value(SettingsKeys::MusicVolume), "100%");
    // One press moves these values by 10: three down take the music from 100 to 70, two up take
    // the size from 100 to 120, and one down takes the opacity from 60 to 50.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PressRow(SettingsKeys::MusicVolume, "Down"));
    ASSERT_TRUE(PressRow(SettingsKeys::EffectsVolume, "Down"));
    ASSERT_TRUE(PressRow(SettingsKeys::ControlsSize, "Up"));
    ASSERT_TRUE(PressRow(SettingsKeys::ControlsSize, "Up"));
    ASSERT_TRUE(PressRow(SettingsKeys::ControlsOpacity, "Down"));
    ASSERT_TRUE(PressRow(SettingsKeys::LeftHanded));
    EXPECT_EQ(Value(SettingsKeys::MusicVolume), "70%");
    EXPECT_EQ(Value(SettingsKeys::ControlsSize), "120%");
    EXPECT_EQ(Value(ObjectNames::Path({SettingsKeys::LeftHanded, "Label"})), "On");
    // Read while the panel is still open: a change reaches the mixer without closing the panel or
    // launching again.
    EXPECT_FLOAT_EQ(mixer().busVolume(gh::SoundBus::Music), 0.7f);
    EXPECT_FLOAT_EQ(mixer().busVolume(gh::SoundBus::Effects), 0.9f);
    // A value never leaves its range.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(PressRow(SettingsKeys::EffectsVolume, "Up"));
    // The effects stood at 90, so the first press reaches 100 and the other nineteen must leave it
    // there. The button still accepts presses at the end of the range.
    EXPECT_EQ(Value(SettingsKeys::EffectsVolume), "100%");
    game->Frames(30);
    EXPECT_FLOAT_EQ(game->engine().time().timeScale(), 0) << "the fight stays frozen";
    // Escape closes only the panel on top; the pause beneath it and its time scale of 0 must
    // remain.
    Escape();
    EXPECT_FALSE(Shown(ObjectNames::settingsPanel));
    EXPECT_TRUE(Shown(ObjectNames::pausePannel)) << "back on the pause panel";
    EXPECT_FLOAT_EQ(game->engine().time().timeScale(), 0);

    // No save button was pressed, so the changes must have reached the store by the time the panel
    // was closed.
    Launch();
    EXPECT_EQ(PlayerSettings::Get(PlayerSettings::MusicVolume), 70);
    EXPECT_EQ(PlayerSettings::Get(PlayerSettings::EffectsVolume), 100);
    EXPECT_EQ(PlayerSettings::Get(PlayerSettings::ControlsSize), 120);
    EXPECT_EQ(PlayerSettings::Get(PlayerSettings::ControlsOpacity), 50);
    EXPECT_EQ(PlayerSettings::Get(PlayerSettings::LeftHanded), 1);
    EXPECT_FLOAT_EQ(mixer().busVolume(gh::SoundBus::Music), 0.7f);

    // From the main menu; the reset puts the controls back and leaves the volumes.
    OpenFromTheMenu();
    EXPECT_EQ(Value(SettingsKeys::ControlsSize), "120%");
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::settingsPanel, "ResetControls"})));
    EXPECT_EQ(Value(SettingsKeys::ControlsSize), "100%");
    EXPECT_EQ(Value(SettingsKeys::ControlsOpacity), "60%");
    EXPECT_EQ(Value(ObjectNames::Path({SettingsKeys::LeftHanded, "Label"})), "Off");
    EXPECT_EQ(Value(SettingsKeys::MusicVolume), "70%");
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::settingsPanel, ObjectNames::CloseSettings})));
    EXPECT_FALSE(Shown(ObjectNames::settingsPanel));
    // A further launch shows that the reset was stored and did not only change the labels.
    Launch();
    EXPECT_EQ(PlayerSettings::Get(PlayerSettings::ControlsSize), 100);
    EXPECT_EQ(PlayerSettings::Get(PlayerSettings::LeftHanded), 0);
}

// The difficulty is chosen in the main menu's panel or on the character selection, shown but
// not changed within a run; rumble is switched in either panel.
TEST_F(Settings, DifficultyIsChosenOutsideARunAndRumbleAnywhere) {
    Launch();
    OpenFromTheMenu();
    EXPECT_EQ(Value(SettingsKeys::Difficulty), "Normal");
    ASSERT_TRUE(PressRow(SettingsKeys::Difficulty, "Up"));
    EXPECT_EQ(Value(SettingsKeys::Difficulty), "Hard");
    // The panel stops at the last value, while the button on the selection screen goes round from
    // it to the first.
    ASSERT_TRUE(PressRow(SettingsKeys::Difficulty, "Up"));
    EXPECT_EQ(Value(SettingsKeys::Difficulty), "Hard") << "the last one stays";
    ASSERT_TRUE(PressRow(SettingsKeys::Rumble));
    EXPECT_EQ(Value(ObjectNames::Path({SettingsKeys::Rumble, "Label"})), "Off");
    EXPECT_FALSE(game->engine().rumble().enabled());

    // The selection screen reads the choice and moves it on, Hard round to Easy.
    game->Start(SceneNames::CharacterSelection);
    game->Frames(1);
    // Finds the label anew on each call, so it gives the text as it stands after the latest press.
    auto caption = [&] {
        return game->scene()
            .FindByPathSuffix(ObjectNames::Path({ObjectNames::NextDifficulty, "Label"}))
            .at(0)
            ->GetComponent<gh::Text>()
            ->text();
    };
    EXPECT_EQ(caption(), "Difficulty: Hard");
    // Four presses from Hard go once round and one step on. The run is thus entered on Easy, which
    // is neither the default nor the panel's choice, so a value read from elsewhere would show.
    const char* next[] = {"Difficulty: Easy", "Difficulty: Normal", "Difficulty: Hard", "Difficulty: Easy"};
    for (const char* expected : next) {
        ASSERT_TRUE(game->Press(ObjectNames::NextDifficulty));
        EXPECT_EQ(caption(), expected);
    }

    // Within a run the panel shows it without a way to change it; rumble goes back on.
    PauseAFight();
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::OpenSettings})));
    EXPECT_EQ(Value(SettingsKeys::Difficulty), "Easy");
    // The refused press is the check itself: the row still shows its value, but its button cannot
    // be pressed here.
    EXPECT_FALSE(PressRow(SettingsKeys::Difficulty, "Up"));
    // Rumble was switched off in the menu, so this one press turns it on again.
    ASSERT_TRUE(PressRow(SettingsKeys::Rumble));
    EXPECT_TRUE(game->engine().rumble().enabled());

    Launch();
    EXPECT_EQ(PlayerSettings::CurrentDifficulty(), Difficulty::Easy);
    EXPECT_EQ(PlayerSettings::Get(PlayerSettings::Rumble), 1);
}

// The licences, from the settings panel over a paused fight: the shipped notices a page at a time,
// the page turns held to the first and last page, and Back closing the licences before the settings.
TEST_F(Settings, TheLicencesShowTheShippedNoticesPageByPageAndBackClosesThemFirst) {
    Launch();
    PauseAFight();
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::OpenSettings})));
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::settingsPanel, ObjectNames::OpenLicences})));
    game->Frames(1);
    ASSERT_TRUE(Shown(ObjectNames::licencesPanel));
    // The expected pages come from the notices file itself, split by PageNotices at the panel's
    // own width and height, so the test does not depend on the wording. Binary mode keeps the line
    // ends as they are in the file.
    std::ifstream in(GH_NOTICES_FILE, std::ios::binary);
    const auto pages = PageNotices(std::string(std::istreambuf_iterator<char>(in), {}),
                                   LicencesPanel::kColumns, LicencesPanel::kLines);
    // With three pages or more, the page before the last is not the first one, so the step back
    // below lands on a page of its own.
    ASSERT_GT(pages.size(), 2u);
    auto label = [&](const char* name) {
        return game->scene()
            .FindByPathSuffix(ObjectNames::Path({ObjectNames::licencesPanel, name}))
            .at(0)
            ->GetComponent<gh::Text>()
            ->text();
    };
    auto page = [&] { return label(ObjectNames::LicencesPage); };
    auto number = [&] { return label(ObjectNames::LicencesPageNumber); };
    // Returns whether the press took, which is how the test sees that a page button is off.
    auto turn = [&](const char* button) {
        return game->Press(ObjectNames::Path({ObjectNames::licencesPanel, button}));
    };
    EXPECT_EQ(page(), pages[0]);
    EXPECT_EQ(number(), "Page 1 of " + std::to_string(pages.size()));
    EXPECT_FALSE(turn(ObjectNames::PreviousPage)) << "nothing before the first page";
    ASSERT_TRUE(turn(ObjectNames::NextPage));
    EXPECT_EQ(page(), pages[1]);
    EXPECT_EQ(number(), "Page 2 of " + std::to_string(pages.size()));
    // Goes on from page 2 and ends only when the button refuses a press, which has to happen on
    // the last page.
    while (turn(ObjectNames::NextPage)) {
    }
    EXPECT_EQ(page(), pages.back());
    ASSERT_TRUE(turn(ObjectNames::PreviousPage));
    EXPECT_EQ(page(), pages[pages.size() - 2]);

    Escape();
    EXPECT_FALSE(Shown(ObjectNames::licencesPanel));
    EXPECT_TRUE(Shown(ObjectNames::settingsPanel)) << "Back closes the licences only";
    // Opened again, they start on the first page.
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::settingsPanel, ObjectNames::OpenLicences})));
    EXPECT_EQ(page(), pages[0]);
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::licencesPanel, ObjectNames::CloseLicences})));
    // The licences were closed by their own button, so this Escape meets the settings panel and
    // closes that.
    Escape();
    EXPECT_FALSE(Shown(ObjectNames::settingsPanel));
    EXPECT_TRUE(Shown(ObjectNames::pausePannel));
}

} // namespace
