// Playing without a pointer: from a fresh launch to a fight with the keyboard alone, and with a
// gamepad alone, moving the focus over each screen's buttons and pressing the one focused.
#include <gtest/gtest.h>

#include <string>

#include "app/Commands.h"
#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "content/GameControls.h"
#include "frontend/LogoPresetation.h"
#include "frontend/Manager.h"
#include "frontend/vidmngr.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/shell/InputRouter.h"
#include "platform/ui/UI.h"
#include "tests/support/GameHarness.h"

namespace {

enum class Device { Keyboard, Gamepad };

class NoPointer : public ::testing::TestWithParam<Device> {
  protected:
    NoPointer() {
        LogoPresetation::firstLaunch = true; // a fresh launch
        vidmngr::vid = false;
    }
    GameHarness game;
    gh::InputRouter router{game.engine(), GameControls()};

    void Frame() {
        router.Update();
        game.Frames(1);
    }
    /// A key or a gamepad button pressed and let go, a frame each.
    void Tap(int key, gh::GamepadControl control) {
        for (bool down : {true, false}) {
            if (GetParam() == Device::Keyboard)
                router.Key(key, down);
            else
                router.GamepadButton(control, down);
            Frame();
        }
    }
    void Confirm() { Tap(gh::KeyCode::Return, gh::GamepadControl::South); }
    void Left() { Tap(gh::KeyCode::LeftArrow, gh::GamepadControl::DpadLeft); }
    void Down() { Tap(gh::KeyCode::DownArrow, gh::GamepadControl::DpadDown); }
    /// Frames until the button at `path` has the focus (it is in front and reachable).
    bool FocusOn(const std::string& path) {
        for (int i = 0; i < 3000; ++i) {
            const gh::Button* focused = game.scene().System<gh::UISystem>().FocusedButton();
            if (focused && PathNames(focused->object().Path(), path)) return true;
            Frame();
        }
        return false;
    }
};

TEST_P(NoPointer, FromLaunchToAFight) {
    using namespace ObjectNames;
    game.Start(std::string(SceneNames::MainMenu));
    ASSERT_TRUE(FocusOn(Path({PrivacyPolicy, AcceptPolicy})));
    Confirm();
    ASSERT_TRUE(FocusOn(Path({mainCanvas, PlayLevel})));
    Confirm();
    ASSERT_TRUE(FocusOn(std::string(LoadLevel)));
    // The focus shows on the fight button first; down to the row of fighters, one to the left: the
    // third fighter.
    Down();
    Down();
    Left();
    Confirm();
    EXPECT_EQ(Manager::CharacterIndex, 2);
    ASSERT_TRUE(FocusOn(std::string(LoadLevel)))
        << "the picked fighter's button locks, and the focus goes home";
    Confirm();
    ASSERT_TRUE(FocusOn(Path({instructionPannel, StartOk})));
    EXPECT_EQ(game.scene().name(), SceneNames::Battle);
    Confirm();
    for (int page = 0; page < 4; ++page) { // the tutorial, before the first fight after installation
        ASSERT_TRUE(FocusOn(std::string(tutorialOk))) << page;
        Confirm();
    }
    auto* bc = game.scene().FindObjectOfType<BattleControler>();
    for (int i = 0; i < 600 && !bc->Player1->enabled; ++i)
        Frame();
    EXPECT_TRUE(bc->Player1->enabled) << "the fight is on";
    EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Devices, NoPointer, ::testing::Values(Device::Keyboard, Device::Gamepad),
                         [](const auto& device) {
                             return device.param == Device::Keyboard ? "Keyboard" : "Gamepad";
                         });

} // namespace
