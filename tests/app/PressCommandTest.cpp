/*
 * Checks how PressButton picks a button by the last parts of its path and what it says when it
 * refuses. Two panels of one scene hold a button of the same name, so the bare name is ambiguous
 * and only the path with the panel picks one; each listener notes its panel, which shows what
 * really ran. The steps build on each other: no scene, then the loaded scene, then an advert that
 * holds the buttons until a frame has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Commands.h"
#include "common/GameNames.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

namespace {

TEST(PressCommand, PressesExactlyOneMatchingButton) {
    std::vector<std::string> pressed;
    gh::Engine engine;
    engine.scenes().Register(SceneNames::Battle, [&](gh::Scene& s) {
        gh::Object& canvas = s.CreateObject("canvas");
        canvas.AddComponent<gh::Canvas>();
        for (const char* panel : {ObjectNames::failPannel, ObjectNames::pausePannel}) {
            auto& button = canvas.AddChild(panel).AddChild(ObjectNames::gmRestart).AddComponent<gh::Button>();
            // The panel is captured by value because the loop variable is gone by the time a press
            // calls the listener.
            button.AddListener([&pressed, panel] { pressed.push_back(panel); });
        }
    });
    std::string error; // the reason of the last press
    auto press = [&](const std::string& path) {
        const gh::Status status = PressButton(engine, path);
        error = status.reason();
        return status.ok();
    };
    EXPECT_FALSE(press(ObjectNames::gmRestart)) << "no scene is loaded yet";
    ASSERT_TRUE(engine.scenes().StartWith(SceneNames::Battle));

    EXPECT_TRUE(press(ObjectNames::Path({ObjectNames::failPannel, ObjectNames::gmRestart})));
    EXPECT_EQ(error, "");
    EXPECT_EQ(pressed, (std::vector<std::string>{ObjectNames::failPannel}));

    EXPECT_FALSE(press(ObjectNames::gmRestart));
    EXPECT_EQ(error, "2 buttons match 'gmRestart': canvas/failPannel/gmRestart canvas/pausePannel/gmRestart");
    EXPECT_FALSE(press(ObjectNames::restart));
    EXPECT_EQ(error, "no active, interactable button matches 'restart'");
    // Still one entry: neither the ambiguous press nor the unmatched one ran a listener.
    EXPECT_EQ(pressed.size(), 1u);

    // Nothing under an advert can be pressed; once it has closed (headless: on the next frame) it can.
    engine.adverts().autoNetwork().showSplash(std::nullopt);
    EXPECT_FALSE(press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::gmRestart})));
    EXPECT_NE(error.find("held"), std::string::npos) << error;
    engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(press(ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::gmRestart})));
    EXPECT_EQ(pressed.size(), 2u);
}

} // namespace
