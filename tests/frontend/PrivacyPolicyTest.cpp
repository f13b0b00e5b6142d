/*
 * Drives the main menu's start screens and checks when the policy screen shows, what accepting
 * writes to the store and that declining asks the engine to quit. Tests press buttons by path,
 * then read which objects are active and which store writes were recorded. The logo and intro
 * flags are static and outlive a scene, so they are set before the menu is entered.
 */
#include "common/GameNames.h"
#include "tests/frontend/FrontEndFixture.h"

#include <optional>

#include "common/SettingsKeys.h"
#include "frontend/PrivacyPolicy.h"

namespace {

class Privacy : public FrontEndTest {
  protected:
    /// Enters the menu after the intro has run, so that the start screens show on the first frame.
    void OpenMenu() {
        vidmngr::vid = true;
        Open(SceneNames::MainMenu);
        Frames(1);
    }
};

// Only a stored 1 counts as accepted.
TEST_F(Privacy, ScreenHidesAtCreationOnlyForAStoredOne) {
    struct Case {
        std::optional<int> stored;
        bool screenUp;
    };
    for (const Case c :
         {Case{std::nullopt, true}, Case{0, true}, Case{2, true}, Case{-1, true}, Case{1, false}}) {
        // All cases share one store, so the case without a value deletes the key instead of
        // counting on it being absent.
        if (c.stored)
            store().WriteInt(SettingsKeys::PrivacyPolicy, *c.stored);
        else
            store().Delete(SettingsKeys::PrivacyPolicy);
        LogoPresetation::firstLaunch = true;
        OpenMenu();
        EXPECT_EQ(Active(ObjectNames::Path({ObjectNames::StartScreens, ObjectNames::PrivacyPolicy})),
                  c.screenUp)
            << c.stored.value_or(99);
        EXPECT_EQ(Active(ObjectNames::Path({ObjectNames::StartScreens, ObjectNames::LoadingCanvas})),
                  !c.screenUp)
            << c.stored.value_or(99);
    }
}

TEST_F(Privacy, AcceptingStoresItAndHandsOverForGood) {
    OpenMenu();
    ASSERT_TRUE(Active(ObjectNames::PrivacyPolicy));
    // Cleared so that the writes read back come from the press alone.
    ClearEvents();
    Press(ObjectNames::Path({ObjectNames::PrivacyPolicy, ObjectNames::AcceptPolicy}));
    EXPECT_EQ(StoreWrites(), (std::vector<std::string>{"int PrivacyPolicy=1"}));
    EXPECT_FALSE(Active(ObjectNames::PrivacyPolicy));
    EXPECT_TRUE(Active(ObjectNames::LoadingCanvas));
    ASSERT_TRUE(
        RunUntil([&] { return Active(ObjectNames::mainCanvas) && !Active(ObjectNames::LoadingCanvas); }));

    // Every later creation, here as a fresh start of the process over the same store.
    LogoPresetation::firstLaunch = true;
    // With the intro flag off again, the start screens appear only once the intro has run, hence
    // the wait after entering.
    vidmngr::vid = false;
    Enter(SceneNames::MainMenu);
    ASSERT_TRUE(RunUntil([&] { return Active(ObjectNames::StartScreens); }));
    EXPECT_FALSE(Active(ObjectNames::PrivacyPolicy));
    EXPECT_TRUE(Active(ObjectNames::LoadingCanvas));
}

TEST_F(Privacy, DecliningQuitsAndStoresNothing) {
    OpenMenu();
    ClearEvents();
    Press(ObjectNames::Path({ObjectNames::PrivacyPolicy, ObjectNames::Exit}));
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_TRUE(StoreWrites().empty());
    EXPECT_FALSE(store().Has(SettingsKeys::PrivacyPolicy));
}

} // namespace
