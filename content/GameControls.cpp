/*
 * Ties the movement axes and gamepad buttons to the game's named controls, and picks the words on
 * touch buttons.
 */
#include "content/GameControls.h"

#include <string>

#include "common/GameNames.h"
#include "platform/core/Input.h"

gh::ControlMap GameControls() {
    using gh::GamepadControl;
    gh::ControlMap map;
    map.horizontalAxis = Controls::Horizontal;
    map.verticalAxis = Controls::Vertical;
    map.padButtons = {{GamepadControl::West, Controls::Slash},
                      {GamepadControl::North, Controls::Launcher},
                      {GamepadControl::East, Controls::Kick},
                      {GamepadControl::LeftShoulder, Controls::Defend},
                      {GamepadControl::RightShoulder, Controls::Defend}};
    // Jump goes through its keyboard letter, not a named control like the buttons above.
    map.padKeys = {{GamepadControl::South, gh::KeyCode::Letter(ControlKeys::Jump)}};
    return map;
}

// Other names come back as the caller's own view, so their text must outlive the result.
std::string_view OnScreenLabel(std::string_view control) {
    return control == Controls::Launcher ? "Launch" : control;
}
