#include "content/MoveList.h"

#include <cctype>
#include <string_view>

#include "common/GameNames.h"
#include "content/GameControls.h"
#include "platform/core/Input.h"

namespace {

struct Move {
    /// Named after the animation trigger it pulls where it has one of its own.
    const char* name;
    /// The touch control: an axis (with `direction`, its side) or a button (direction 0).
    std::string_view control;
    int direction;
    /// The keyboard key that stands in for the button.
    char key;
    /// What goes with the input on each device, before it, and after it on all of them.
    const char* keyboardWith;
    const char* screenWith;
    const char* padWith;
    const char* then;
};

constexpr Move kMoves[] = {
    {"Walk in", Controls::Horizontal, 1, 0, "", "", "", ""},
    {"Back off", Controls::Horizontal, -1, 0, "", "", "", ""},
    {FighterParams::Crouch, Controls::Vertical, -1, 0, "", "", "", ""},
    {FighterParams::Jump, Controls::Jump, 0, ControlKeys::Jump, "", "", "", ""},
    {FighterParams::Slash, Controls::Slash, 0, ControlKeys::Slash, "", "", "", ""},
    {"Overhead", Controls::Slash, 0, ControlKeys::Slash, "", "", "", " twice"},
    {FighterParams::Launcher, Controls::Launcher, 0, ControlKeys::Launcher, "", "", "", ""},
    // The bolt is cast only while the meter the HUD labels BOLT is full.
    {"Bolt", Controls::Kick, 0, ControlKeys::Kick, "", "", "", ", BOLT meter full"},
    {"Low kick", Controls::Kick, 0, ControlKeys::Kick, "hold Down + ", "stick down + ", "down + ", ""},
    {"Guard", Controls::Defend, 0, ControlKeys::Defend, "hold Left + ", "hold ", "hold ", ""},
};

std::string Side(const Move& m) {
    if (m.control == Controls::Vertical) return m.direction < 0 ? "down" : "up";
    return m.direction < 0 ? "back" : "forward";
}

// The movement keys are the input router's own: the arrows, and W A S D beside them.
std::string Keyboard(const Move& m) {
    if (m.direction == 0) return std::string(1, static_cast<char>(std::toupper(m.key)));
    if (m.control == Controls::Vertical) return m.direction < 0 ? "Down or S" : "Up";
    return m.direction < 0 ? "Left or A" : "Right or D";
}

std::string OnScreen(const Move& m) {
    if (m.direction != 0) return "stick " + Side(m);
    return std::string(OnScreenLabel(m.control));
}

// The router drives the map's two axes from the left stick and the d-pad; its buttons and keys
// are the map's to bind.
std::string Gamepad(const Move& m, const gh::ControlMap& controls) {
    if (m.direction != 0)
        return m.control == controls.horizontalAxis || m.control == controls.verticalAxis
                   ? "left stick or d-pad " + Side(m)
                   : "";
    std::string names;
    auto add = [&names](gh::GamepadControl c) {
        names += (names.empty() ? "" : " or ") + std::string(gh::GamepadControlName(c));
    };
    for (const auto& [control, button] : controls.padButtons)
        if (button == m.control) add(control);
    for (const auto& [control, key] : controls.padKeys)
        if (m.key != 0 && key == gh::KeyCode::Letter(m.key)) add(control);
    return names;
}

} // namespace

std::vector<MoveRow> MoveList(const gh::ControlMap& controls) {
    std::vector<MoveRow> rows;
    for (const Move& m : kMoves) {
        const std::string pad = Gamepad(m, controls);
        rows.push_back({m.name, m.keyboardWith + Keyboard(m) + m.then, m.screenWith + OnScreen(m) + m.then,
                        pad.empty() ? "-" : m.padWith + pad + m.then});
    }
    return rows;
}
