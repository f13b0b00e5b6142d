// InputRouter: the player's own input — keys, the mouse, fingers, a gamepad — handed to the engine
// as keyboard codes, the touch-control kit's axes and buttons, and the scene UI's pointers.
//
//   SetScreenSize   - the screen in pixels, as pointers report positions
//   Key             - a key went down or up (engine key codes, see Input.h)
//   PointerDown / PointerMove / PointerUp / PointerCancel - the mouse or a finger, screen pixels
//   GamepadStick / GamepadButton - a game controller's left stick and buttons
//   Update          - once a frame before it runs: follows scene changes, hidden controls, adverts
//   ReleaseAll      - lets go of everything this router holds (the window lost focus)
//
// What the movement keys and a game controller drive is the game's ControlMap. Keys reach the
// keyboard as they are; the arrows and A/D also push its horizontal axis (right is +1), S and Down
// pull its vertical axis to -1 and Up pushes it to +1; the arrows also move the UI's focus
// (UISystem::MoveFocus), as the gamepad's d-pad does. Return and Space press the focused button (at
// first the main button of the panel in front) when there is one, and so does the gamepad's A.
// Pointers: one that lands on a UI button belongs to the UI until it is released (a press is a
// release over the button it went down on). One that lands on an on-screen TouchStick or
// TouchButton, with nothing drawn above it, drives that control until it is released; several
// fingers drive several controls at once. A hidden control lets go of its finger.
// Gamepad: the left stick and the d-pad drive the same two axes, its buttons press the kit buttons
// and keys of the map, and Start is Escape (the phone's back button).
// While the game is held (Engine::Hold) nothing reaches it, and everything held when the hold
// began is let go, so that nothing stays held behind it. While an advert covers the screen (which
// holds the game) Escape, Start or a click on the overlay's close control closes it, and a click on
// its action follows it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Signal.h"
#include "platform/ui/UI.h"

namespace gh {

class Engine;
class Scene;
class TouchButton;
class TouchStick;

enum class GamepadControl {
    South, // A
    East,  // B
    West,  // X
    North, // Y
    LeftShoulder,
    RightShoulder,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
};

/// A control's name as the pad's face shows it, in the common layout: "A", "LB", "D-pad up".
std::string_view GamepadControlName(GamepadControl control);

/// The game's names for what the player's own devices drive.
struct ControlMap {
    /// The touch-control kit's axes that the movement keys, the left stick and the d-pad drive.
    std::string horizontalAxis;
    std::string verticalAxis;
    /// Gamepad buttons that hold a kit button (several may hold the same one) or a key.
    std::vector<std::pair<GamepadControl, std::string>> padButtons;
    std::vector<std::pair<GamepadControl, int>> padKeys;
};

class InputRouter {
  public:
    InputRouter(Engine& engine, ControlMap controls);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    void SetScreenSize(float width, float height);
    void Key(int code, bool down);

    void PointerDown(PointerId id, float x, float y);
    void PointerMove(PointerId id, float x, float y);
    void PointerUp(PointerId id, float x, float y);
    void PointerCancel(PointerId id);

    /// Left stick, each axis -1..1 with y down (as controllers report it).
    void GamepadStick(float x, float y);
    void GamepadButton(GamepadControl control, bool down);

    void Update();
    void ReleaseAll();

  private:
    // What a finger holds; the names let go of the kit even when the control itself is gone.
    struct Pointer {
        Ref<TouchStick> stick;
        std::string horizontalAxis, verticalAxis;
        Vec2 centre;
        float reach = 1; // pixels of drag for full deflection
        Ref<TouchButton> button;
        std::string buttonName;

        bool holding() const { return !horizontalAxis.empty() || !buttonName.empty(); }
    };
    UISystem* Ui() const;
    bool OverlayTakes(float x, float y, bool down);
    void Grab(Pointer& pointer, float x, float y);
    void Steer(Pointer& pointer, float x, float y);
    void Let(Pointer& pointer);
    void HoldButton(const std::string& name, bool down);
    /// Presses the focused button (at first the main button of the panel in front); false when none.
    bool PressFocusedButton();
    /// The arrows and the d-pad move the UI's focus.
    void MoveFocus(Vec2 direction);
    void UpdateKeyAxes();
    void ApplyPad();

    Engine& engine_;
    ControlMap controls_;
    Signal<Scene&>::Connection sceneChange_;
    bool sceneChanged_ = false;
    bool held_ = false; // the game was held when last updated
    Vec2 screen_{1280, 720};
    std::set<int> keys_;
    std::map<PointerId, Pointer> pointers_;
    std::map<std::string, int> buttonHolds_; // fingers on each kit button
    std::set<GamepadControl> pad_;
    Vec2 padStick_;
};

} // namespace gh
