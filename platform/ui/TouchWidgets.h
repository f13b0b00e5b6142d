// On-screen touch controls: a stick and buttons laid out like any UI object, that the window
// loop feeds with mouse and touch pointers and that feed the touch-control kit.
//
//   TouchStick  - drives two axes (-1..1) by how far a finger drags from its centre
//   TouchButton - holds a kit button while a finger is on it; may also act as a key (W jumps)
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace gh {

class TouchStick final : public Component {
  public:
    /// The kit's axes this stick drives, named by the game.
    explicit TouchStick(std::string horizontal = {}, std::string vertical = {})
        : horizontalAxis(std::move(horizontal)), verticalAxis(std::move(vertical)) {}
    std::string horizontalAxis;
    std::string verticalAxis;
    /// How far (reference pixels) a drag reaches full deflection.
    float radius = 90;
    /// Where a finger holds the stick now, each axis -1..1 with y up; set by the window loop. The
    /// stick's children (its knob) are drawn moved by it.
    Vec2 deflection;
};

class TouchButton final : public Component {
  public:
    explicit TouchButton(std::string button = {}, int key = 0)
        : buttonName(std::move(button)), keyCode(key) {}
    std::string buttonName;
    /// A key this button also presses for the kit's key query (0: none).
    int keyCode = 0;
    /// A finger or the mouse holds it now; set by the window loop, drawn as pressed.
    bool held = false;
};

} // namespace gh
