/*
 * Feeds keys, pointers and gamepad events into an InputRouter and checks what the engine's touch
 * kit and keyboard then report. The fixture builds a small scene of touch controls, starts an
 * engine on it and puts a router on top. A test calls the router's event methods, runs a frame to
 * pass the result on, and reads axes, buttons and held keys back from the engine. UI button clicks
 * and closing the advert are different: they are checked straight after the pointer or key call,
 * with no frame between.
 */
#include "platform/shell/InputRouter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/services/AdvertOverlay.h"
#include "platform/ui/TouchWidgets.h"
#include "platform/ui/UI.h"

namespace {

using gh::GamepadControl;
using gh::KeyCode::Letter;

// The battle's kind of layer, on the reference 1280x720 screen: a stick at the bottom left, kit
// buttons at the bottom right, a UI button at the top, and a panel that can cover everything.
void BuildControls(gh::Scene& scene) {
    gh::Object& layer = scene.CreateObject("controls");
    layer.AddComponent<gh::Canvas>(1);
    // Places a box by its top-left corner in screen pixels, y growing downwards. Strike at (900,
    // 500) sized 100x100 therefore has its centre at (950, 550), which is where the tests touch
    // it; Hop's is (1100, 550) and Pause's (650, 50). Moving a box means moving those touches too.
    auto box = [](gh::Object& parent, const char* name, gh::Vec2 at, gh::Vec2 size) -> gh::Object& {
        gh::Object& o = parent.AddChild(name);
        o.AddComponent<gh::UIRect>(gh::UILayout::Anchored({0, 0}, at, size));
        o.AddComponent<gh::Image>();
        return o;
    };
    gh::Object& stick = box(layer, "Stick", {50, 450}, {200, 200}); // centre (150, 550)
    // With a radius of 100, a finger 50 pixels from the centre gives half deflection, which the
    // drag cases below rely on.
    stick.AddComponent<gh::TouchStick>("MoveX", "MoveY").radius = 100;
    // The knob carries no TouchStick of its own, so a touch landing on it must still end up
    // steering its parent.
    gh::Object& knob = stick.AddChild("Knob");
    knob.AddComponent<gh::UIRect>(gh::UILayout::Anchored({0.5f, 0.5f}, {0, 0}, {80, 80}));
    knob.AddComponent<gh::Image>();
    box(layer, "Strike", {900, 500}, {100, 100}).AddComponent<gh::TouchButton>("Strike");
    box(layer, "Hop", {1050, 500}, {100, 100}).AddComponent<gh::TouchButton>("Hop", Letter('w'));
    box(layer, "Pause", {600, 20}, {100, 60}).AddComponent<gh::Button>();

    // The higher canvas number puts this layer above the controls, so the shade hides them from
    // new touches once it is active.
    gh::Object& panels = scene.CreateObject("Panels");
    panels.AddComponent<gh::Canvas>(4);
    gh::Object& shade = panels.AddChild("shade");
    shade.AddComponent<gh::UIRect>(gh::UILayout::Stretch());
    shade.AddComponent<gh::Image>(gh::Color{0, 0, 0, 0.5f});
    // Starts hidden, or it would cover the controls in the tests that are not about panels.
    shade.SetActive(false);
}

// This test's own names for what the keys and a controller drive.
gh::ControlMap Map() {
    gh::ControlMap map;
    map.horizontalAxis = "MoveX";
    map.verticalAxis = "MoveY";
    // Lift, Sweep and Guard have no on-screen button in the scene, so the pad has to drive kit
    // buttons by name alone. Both shoulders share Guard.
    map.padButtons = {{GamepadControl::West, "Strike"},
                      {GamepadControl::North, "Lift"},
                      {GamepadControl::East, "Sweep"},
                      {GamepadControl::LeftShoulder, "Guard"},
                      {GamepadControl::RightShoulder, "Guard"}};
    // South goes to a key instead of a kit button: the same W that the Hop button acts as.
    map.padKeys = {{GamepadControl::South, Letter('w')}};
    return map;
}

// GoogleTest makes a new fixture for each test, so held keys, fingers and scene changes do not
// carry over from one to the next.
class Router : public testing::Test {
  protected:
    // The scene is registered before it is named as the starting one. The screen size equals the
    // reference size, so pointer coordinates match the layout numbers one to one. The closing
    // Frame means a test body begins with one frame already run.
    explicit Router(bool headless = true) : engine(gh::EngineConfig{headless, 1, {}}) {
        engine.scenes().Register("Controls", BuildControls);
        engine.scenes().StartWith("Controls");
        router = std::make_unique<gh::InputRouter>(engine, Map());
        router->SetScreenSize(1280, 720);
        Frame();
    }
    // What the game sees on the next frame.
    void Frame() {
        // The router updates before the engine runs, so events sent since the last frame count in
        // this one. The other way round they would arrive a frame late.
        router->Update();
        engine.RunFrame(1.0f / 60);
    }
    gh::TouchControls& kit() { return engine.input().touch; }
    gh::Keyboard& keys() { return engine.input().keyboard; }
    // Searches the current scene on every call, so after a scene load it gives the new component;
    // a reference kept from before the load must not be reused. The first match is taken, and the
    // object must exist and have a T.
    template <class T> T& Find(const std::string& path) {
        return *engine.scene()->FindByPathSuffix(path).at(0)->GetComponent<T>();
    }

    // Declared before the router, which is built on it: members are destroyed in reverse order, so
    // the router goes first.
    gh::Engine engine;
    std::unique_ptr<gh::InputRouter> router;
};

TEST_F(Router, KeysReachTheKeyboardAndTheArrowsAndLettersPushTheAxes) {
    struct Case {
        int key;
        float horizontal, vertical;
    };
    // Up is +1 and down is -1 on the vertical axis. F drives no axis but must still reach the
    // keyboard.
    const Case cases[] = {{gh::KeyCode::RightArrow, 1, 0},
                          {Letter('d'), 1, 0},
                          {gh::KeyCode::LeftArrow, -1, 0},
                          {Letter('a'), -1, 0},
                          {Letter('s'), 0, -1},
                          {gh::KeyCode::DownArrow, 0, -1},
                          {gh::KeyCode::UpArrow, 0, 1},
                          {Letter('f'), 0, 0}};
    for (const Case& c : cases) {
        router->Key(c.key, true);
        Frame();
        EXPECT_TRUE(keys().Held(c.key)) << c.key;
        EXPECT_EQ(kit().Axis("MoveX"), c.horizontal) << c.key;
        EXPECT_EQ(kit().Axis("MoveY"), c.vertical) << c.key;
        // Released before the next case, so two keys for one direction are never down together.
        router->Key(c.key, false);
        Frame();
        EXPECT_FALSE(keys().Held(c.key)) << c.key;
        EXPECT_EQ(kit().Axis("MoveX"), 0) << c.key;
        EXPECT_EQ(kit().Axis("MoveY"), 0) << c.key;
    }
    // Both ways at once cancel; letting one go leaves the other.
    router->Key(gh::KeyCode::LeftArrow, true);
    // An arrow and a letter are mixed on purpose: -1 from the left arrow and +1 from D give 0, and
    // lifting the arrow leaves 1.
    router->Key(Letter('d'), true);
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), 0);
    router->Key(gh::KeyCode::LeftArrow, false);
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), 1);
}

TEST_F(Router, ThePointerThatLandsOnAUiButtonPressesItAndNothingElse) {
    int presses = 0;
    Find<gh::Button>("controls/Pause").AddListener([&] { ++presses; });
    router->PointerDown(gh::kMousePointer, 650, 50);
    // The count is read with no frame run, so the click has to happen inside this call.
    router->PointerUp(gh::kMousePointer, 650, 50);
    EXPECT_EQ(presses, 1);
    router->PointerDown(gh::kMousePointer, 650, 50);
    // Leaves the button while still down. The count staying at 1 shows that a click needs the
    // release, not just the press, to be on the button.
    router->PointerMove(gh::kMousePointer, 300, 300);
    router->PointerUp(gh::kMousePointer, 300, 300);
    EXPECT_EQ(presses, 1) << "released away from it";
    Frame();
    EXPECT_FALSE(kit().ButtonHeld("Strike"));
}

TEST_F(Router, AFingerOnATouchButtonHoldsItsKitButtonAndKey) {
    router->PointerDown(7, 950, 550);
    router->PointerDown(8, 1100, 550);
    Frame();
    EXPECT_TRUE(kit().ButtonHeld("Strike"));
    EXPECT_TRUE(kit().ButtonPressed("Strike"));
    EXPECT_TRUE(Find<gh::TouchButton>("Strike").held);
    // Read from the kit, not from the keyboard: a touch button's key is reported there.
    EXPECT_TRUE(kit().KeyPressed(Letter('w'))) << "the jump button acts as key W";
    // No new events come in, so held stays true while pressed, which marks the change, goes back
    // to false.
    Frame();
    EXPECT_TRUE(kit().ButtonHeld("Strike"));
    EXPECT_FALSE(kit().ButtonPressed("Strike")) << "pressed on the first frame only";
    router->PointerUp(7, 950, 550);
    router->PointerUp(8, 1100, 550);
    Frame();
    EXPECT_FALSE(kit().ButtonHeld("Strike"));
    EXPECT_FALSE(kit().ButtonHeld("Hop"));
    EXPECT_FALSE(Find<gh::TouchButton>("Strike").held);
}

TEST_F(Router, TheStickDeflectsByHowFarItsFingerDrags) {
    struct Case {
        float x, y;
        float horizontal, vertical;
    };
    // Deflection is the offset from the centre (150, 550) divided by the radius, with y flipped so
    // that up is positive. (200, 550) gives 50 / 100 = 0.5, (100, 600) gives -0.5 on both axes,
    // and (550, 550) would give 4 but is held at 1.
    const Case drags[] = {{150, 550, 0, 0},         {200, 550, 0.5f, 0}, {250, 550, 1, 0}, {150, 450, 0, 1},
                          {100, 600, -0.5f, -0.5f}, {550, 550, 1, 0}}; // far past the rim: full, not more
    router->PointerDown(3, 150, 550);
    for (const Case& d : drags) {
        router->PointerMove(3, d.x, d.y);
        Frame();
        EXPECT_NEAR(kit().Axis("MoveX"), d.horizontal, 1e-4f) << d.x << "," << d.y;
        EXPECT_NEAR(kit().Axis("MoveY"), d.vertical, 1e-4f) << d.x << "," << d.y;
        EXPECT_NEAR(Find<gh::TouchStick>("Stick").deflection.x, d.horizontal, 1e-4f);
    }
    // A drag that starts on the knob steers the stick it sits on.
    router->PointerUp(3, 550, 550);
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), 0);
    EXPECT_EQ(Find<gh::TouchStick>("Stick").deflection.x, 0);
    // Measured from the stick's centre, not from where the finger landed: (160 - 150) / 100 = 0.1
    // without any move.
    router->PointerDown(4, 160, 550);
    Frame();
    EXPECT_NEAR(kit().Axis("MoveX"), 0.1f, 1e-4f);
}

TEST_F(Router, SeveralFingersDriveSeveralControlsAtOnce) {
    router->PointerDown(1, 150, 550);
    router->PointerMove(1, 250, 550);
    router->PointerDown(2, 950, 550);
    router->PointerDown(3, 960, 560); // a second finger on the same button
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), 1);
    EXPECT_TRUE(kit().ButtonHeld("Strike"));
    // If this finger took the stick over, the axis would fall from 1 to 0.1, and if its release
    // counted, to 0.
    router->PointerDown(5, 160, 560); // the stick already has its finger
    router->PointerUp(5, 160, 560);
    router->PointerUp(2, 950, 550);
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), 1) << "the stick keeps its own finger";
    EXPECT_TRUE(kit().ButtonHeld("Strike")) << "one finger still on it";
    router->PointerUp(3, 960, 560);
    Frame();
    EXPECT_FALSE(kit().ButtonHeld("Strike"));
}

TEST_F(Router, ControlsUnderAPanelOrHiddenLetGo) {
    router->PointerDown(1, 950, 550);
    // The lookup finds the shade although it is still inactive. It is shown between the two
    // touches, so finger 1 landed before it and finger 2 after.
    engine.scene()->FindByPathSuffix("shade").at(0)->SetActive(true);
    router->PointerDown(2, 150, 550);
    router->PointerMove(2, 250, 550);
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), 0) << "the panel is drawn above the stick";
    EXPECT_TRUE(kit().ButtonHeld("Strike")) << "a finger already down stays on its button";

    // Finger 1 is never lifted in this test, so the release has to come from the control being
    // hidden.
    engine.scene()->FindByPathSuffix("controls").at(0)->SetActive(false);
    Frame();
    Frame();
    EXPECT_FALSE(kit().ButtonHeld("Strike")) << "a hidden control lets go of its finger";
    EXPECT_FALSE(Find<gh::TouchButton>("Strike").held);
}

TEST_F(Router, ASceneChangeLetsGoOfTheOldScenesControls) {
    router->PointerDown(1, 150, 550);
    router->PointerMove(1, 250, 550);
    router->Key(Letter('f'), true);
    Frame();
    ASSERT_EQ(kit().Axis("MoveX"), 1);
    // Loads the same scene by name while the finger is still down, so the new stick looks the same
    // but must not inherit the drag.
    engine.scenes().LoadNow("Controls");
    Frame();
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), 0);
    EXPECT_TRUE(keys().Held(Letter('f'))) << "keys are not the scene's";
}

TEST_F(Router, AButtonThatLoadsASceneLeavesTheNextScenesButtonsWorking) {
    int presses = 0;
    // The load runs inside the button's own click, so the router must cope with the scene changing
    // before PointerUp returns.
    Find<gh::Button>("controls/Pause").AddListener([&] { engine.scenes().LoadNow("Controls"); });
    router->PointerMove(gh::kMousePointer, 650, 50);
    router->PointerDown(gh::kMousePointer, 650, 50);
    router->PointerUp(gh::kMousePointer, 650, 50);
    Frame();
    Frame();
    // Looked up again because the first listener belongs to the old scene's button; this one just
    // counts.
    Find<gh::Button>("controls/Pause").AddListener([&] { ++presses; });
    router->PointerMove(gh::kMousePointer, 640, 40);
    router->PointerDown(gh::kMousePointer, 640, 40);
    router->PointerUp(gh::kMousePointer, 640, 40);
    EXPECT_EQ(presses, 1);
}

TEST_F(Router, GamepadSticksAndButtonsDriveTheMappedControls) {
    // Both offsets are small, about 0.14 from the centre together, and must read as exactly 0.
    router->GamepadStick(0.1f, 0.1f);
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), 0) << "a resting stick is in its dead zone";
    // Past the dead zone the values come through unscaled, and y changes sign because the stick
    // counts down as positive while the axis counts up as positive.
    router->GamepadStick(0.8f, 0.9f);
    Frame();
    EXPECT_NEAR(kit().Axis("MoveX"), 0.8f, 1e-5f);
    EXPECT_NEAR(kit().Axis("MoveY"), -0.9f, 1e-5f) << "down on the stick is down";
    // The d-pad replaces the stick instead of adding to it: a sum would give 0.8 - 1 = -0.2.
    router->GamepadButton(GamepadControl::DpadLeft, true);
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), -1) << "the d-pad speaks louder";
    // Both go back to rest so that the button cases start from neutral.
    router->GamepadButton(GamepadControl::DpadLeft, false);
    router->GamepadStick(0, 0);

    struct Case {
        GamepadControl control;
        const char* button; // or null for a key
        int key;
    };
    // Start is not in Map(), so its Escape comes from the router itself.
    const Case cases[] = {{GamepadControl::West, "Strike", 0},
                          {GamepadControl::North, "Lift", 0},
                          {GamepadControl::East, "Sweep", 0},
                          {GamepadControl::LeftShoulder, "Guard", 0},
                          {GamepadControl::RightShoulder, "Guard", 0},
                          {GamepadControl::South, nullptr, Letter('w')},
                          {GamepadControl::Start, nullptr, gh::KeyCode::Escape}};
    for (const Case& c : cases) {
        router->GamepadButton(c.control, true);
        Frame();
        if (c.button)
            EXPECT_TRUE(kit().ButtonHeld(c.button)) << c.button;
        else
            EXPECT_TRUE(keys().Held(c.key)) << c.key;
        router->GamepadButton(c.control, false);
        Frame();
        if (c.button)
            EXPECT_FALSE(kit().ButtonHeld(c.button)) << c.button;
        else
            EXPECT_FALSE(keys().Held(c.key)) << c.key;
    }
}

TEST_F(Router, ReturnSpaceAndTheGamepadsAPressTheMainButtonOfThePanelInFront) {
    gh::Object& panel = Find<gh::Image>("Panels/shade").object();
    gh::Object& resume = panel.AddChild("resume");
    resume.AddComponent<gh::UIRect>(gh::UILayout::Anchored({0, 0}, {500, 300}, {200, 80}));
    resume.AddComponent<gh::Image>();
    auto& button = resume.AddComponent<gh::Button>();
    // Marks the button that Return, Space and the pad's South press while its panel is showing.
    button.isMain = true;
    int presses = 0;
    button.AddListener([&] { ++presses; });
    // Presses, runs a frame and notes whether the game saw Space or W, the key South maps to. It
    // then releases and runs another frame, so the next tap is a fresh press.
    auto tap = [&](auto down) {
        down(true);
        Frame();
        const bool reachedTheGame = keys().Held(gh::KeyCode::Space) || keys().Held(Letter('w'));
        down(false);
        Frame();
        return reachedTheGame;
    };
    auto space = [&](bool down) { router->Key(gh::KeyCode::Space, down); };
    auto enter = [&](bool down) { router->Key(gh::KeyCode::Return, down); };
    auto padA = [&](bool down) { router->GamepadButton(GamepadControl::South, down); };

    EXPECT_TRUE(tap(space)) << "no panel up: the key is the game's";
    EXPECT_TRUE(tap(padA)) << "no panel up: A jumps";
    panel.SetActive(true);
    // The three lambdas have different types, so they are wrapped in std::function to share one
    // list.
    for (auto& press : {std::function<void(bool)>(enter), std::function<void(bool)>(space),
                        std::function<void(bool)>(padA)})
        EXPECT_FALSE(tap(press)) << "the press goes to the panel, not to the fight";
    // One press per tap with the panel up; the two taps made before it was shown added none.
    EXPECT_EQ(presses, 3);
}

// Holds something from each source, two keys, a finger and a pad button, and sends no release for
// them.
TEST_F(Router, ReleaseAllLetsGoOfEverythingItHolds) {
    router->Key(Letter('e'), true);
    router->Key(gh::KeyCode::RightArrow, true);
    router->PointerDown(1, 950, 550);
    router->GamepadButton(GamepadControl::North, true);
    Frame();
    router->ReleaseAll();
    Frame();
    EXPECT_FALSE(keys().Held(Letter('e')));
    EXPECT_EQ(kit().Axis("MoveX"), 0);
    EXPECT_FALSE(kit().ButtonHeld("Strike"));
    EXPECT_FALSE(kit().ButtonHeld("Lift"));
    // The arrow was never reported as released, so this second press works only if ReleaseAll also
    // forgot the first.
    router->Key(gh::KeyCode::RightArrow, true);
    Frame();
    EXPECT_EQ(kit().Axis("MoveX"), 1) << "keys work again after";
}

// The same scene and router over an engine that is not headless, for the advert overlay test
// below.
class RouterInAWindow : public Router {
  protected:
    RouterInAWindow() : Router(false) {}
};

TEST_F(RouterInAWindow, ACoveringAdvertTakesTheInputUntilItIsClosed) {
    router->Key(Letter('e'), true);
    router->PointerDown(1, 950, 550);
    Frame();
    engine.adverts().autoNetwork().showSplash(std::nullopt);
    Frame();
    ASSERT_TRUE(engine.adverts().covering());
    EXPECT_FALSE(keys().Held(Letter('e'))) << "what was held is let go";
    EXPECT_FALSE(kit().ButtonHeld("Strike"));

    router->Key(Letter('f'), true);
    router->PointerDown(2, 150, 550);
    router->PointerMove(2, 250, 550);
    // Worked out for the size given to the router, so the rectangles match where the overlay takes
    // touches.
    const gh::AdvertOverlayLayout layout = gh::LayOutAdvertOverlay(1280, 720);
    router->PointerDown(3, layout.card.x + 5,
                        layout.card.y + layout.card.h - 5); // on the card, off its controls
    Frame();
    EXPECT_FALSE(keys().Held(Letter('f')));
    EXPECT_EQ(kit().Axis("MoveX"), 0);
    EXPECT_TRUE(engine.adverts().covering());

    // Aims at the middle of the close control. The advert must be gone as soon as the call
    // returns, without a frame.
    router->PointerDown(4, layout.close.x + layout.close.w / 2, layout.close.y + layout.close.h / 2);
    EXPECT_FALSE(engine.adverts().covering()) << "the close control closes it";
    engine.adverts().autoNetwork().showSplash(std::nullopt);
    ASSERT_TRUE(engine.adverts().covering());
    router->Key(gh::KeyCode::Escape, true);
    EXPECT_FALSE(engine.adverts().covering()) << "and so does Escape";
    router->Key(gh::KeyCode::Escape, false);
    Frame();
    Frame();
    // F was pressed while the advert covered the game and never released, so this new press must
    // count in spite of the earlier one.
    router->Key(Letter('f'), true);
    Frame();
    EXPECT_TRUE(keys().Held(Letter('f'))) << "the game has its keys back";
}

} // namespace
