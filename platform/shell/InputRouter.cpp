/*
 * Turns raw key, pointer and gamepad events into what the engine reads, and keeps its own record
 * of what is held so that each press can be undone. A press must first get past a hold of the game
 * or an advert; the focused UI button may then use up a key or pad button, and the UI has first
 * claim on a pointer before an on-screen control gets it. Each kind of device writes under its own
 * InputSource. Update, run once a frame, settles what events alone cannot: a new scene, a hidden
 * control, the start of a hold. The engine must outlive the router, whose destructor still writes
 * to it.
 */
#include "platform/shell/InputRouter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/services/AdvertOverlay.h"
#include "platform/ui/TouchWidgets.h"

namespace gh {
namespace {

// A stick that rests slightly off centre must not drift. Each axis is tested alone and not
// rescaled: 0.19 gives 0, while 0.2 passes as 0.2.
constexpr float kPadDeadZone = 0.2f;

/// The on-screen control that owns `object` (it or one of its parents), if any.
template <class T> T* ControlOf(const Object* object) {
    // The search starts at the object itself, so the nearest owner wins; a null object gives
    // nullptr.
    for (; object; object = object->parent())
        if (T* c = object->GetComponent<T>()) return c;
    return nullptr;
}

} // namespace

InputRouter::InputRouter(Engine& engine, ControlMap controls)
    : engine_(engine), controls_(std::move(controls)) {
    // The signal only sets a flag, and the letting go waits for the next Update. The lambda keeps
    // this router's address, so the router must stay where it was built.
    sceneChange_ = engine_.scenes().sceneChanged.Connect([this](Scene&) { sceneChanged_ = true; });
}

InputRouter::~InputRouter() {
    ReleaseAll();
}

// Looked up anew on each call because the scene can change between events; callers must expect
// nullptr while there is no scene.
UISystem* InputRouter::Ui() const {
    Scene* scene = engine_.scene();
    return scene ? &scene->System<UISystem>() : nullptr;
}

void InputRouter::SetScreenSize(float width, float height) {
    // A window can report a size of 0; at least one pixel each way keeps layouts from working with
    // an empty screen.
    screen_ = {std::max(width, 1.0f), std::max(height, 1.0f)};
    if (UISystem* ui = Ui()) ui->SetScreenSize(screen_.x, screen_.y);
}

// ---- Keys --------------------------------------------------------------------------------------

void InputRouter::Key(int code, bool down) {
    if (held_ || engine_.held()) {
        if (down && code == KeyCode::Escape) engine_.adverts().CloseOverlay();
        return;
    }
    if (down == (keys_.count(code) != 0)) return; // key repeat, or the release of a key that pressed a button
    // A press that a button uses up returns before the code enters keys_, so the game sees neither
    // the press nor, thanks to the test above, its release.
    if (down && (code == KeyCode::Return || code == KeyCode::Space) && PressFocusedButton()) return;
    // Focus directions are in screen terms, with y down: Up is -1 here, though it pushes the
    // vertical axis to +1. Other keys give a zero vector, which MoveFocus ignores.
    if (down)
        MoveFocus(code == KeyCode::LeftArrow    ? Vec2{-1, 0}
                  : code == KeyCode::RightArrow ? Vec2{1, 0}
                  : code == KeyCode::UpArrow    ? Vec2{0, -1}
                  : code == KeyCode::DownArrow  ? Vec2{0, 1}
                                                : Vec2{});
    if (down)
        keys_.insert(code);
    else
        keys_.erase(code);
    engine_.input().keyboard.Set(InputSource::Keyboard, code, down);
    UpdateKeyAxes();
}

// Works from all the keys held, not from the one that changed. With the right arrow and D both
// down, letting D go still leaves +1; left and right together give 1 - 1 = 0.
void InputRouter::UpdateKeyAxes() {
    auto held = [&](int a, int b = 0) { return keys_.count(a) || (b && keys_.count(b)); };
    const float right = held(KeyCode::RightArrow, KeyCode::Letter('d')) ? 1.0f : 0.0f;
    const float left = held(KeyCode::LeftArrow, KeyCode::Letter('a')) ? 1.0f : 0.0f;
    const float up = held(KeyCode::UpArrow) ? 1.0f : 0.0f;
    const float down = held(KeyCode::DownArrow, KeyCode::Letter('s')) ? 1.0f : 0.0f;
    auto& touch = engine_.input().touch;
    touch.SetAxis(InputSource::Keyboard, controls_.horizontalAxis, right - left);
    touch.SetAxis(InputSource::Keyboard, controls_.verticalAxis, up - down);
}

bool InputRouter::PressFocusedButton() {
    UISystem* ui = Ui();
    return ui && ui->PressFocused();
}

void InputRouter::MoveFocus(Vec2 direction) {
    // The keys and the d-pad go on to the game as well: in a fight there is nothing to focus.
    if (UISystem* ui = Ui(); ui && (direction.x != 0 || direction.y != 0)) ui->MoveFocus(direction);
}

// ---- Pointers ----------------------------------------------------------------------------------

bool InputRouter::OverlayTakes(float x, float y, bool down) {
    AdvertService& adverts = engine_.adverts();
    if (!adverts.covering()) return engine_.held(); // held for another reason: nothing to press
    if (down) {
        // The layout uses the same pixels that pointers report. A press outside both controls is
        // swallowed too, as are moves and releases, so nothing under the advert reacts.
        const AdvertOverlayLayout layout = LayOutAdvertOverlay(screen_.x, screen_.y);
        if (layout.close.Contains(x, y))
            adverts.CloseOverlay();
        else if (layout.action.Contains(x, y))
            adverts.ClickOverlay();
    }
    return true;
}

void InputRouter::PointerDown(PointerId id, float x, float y) {
    if (OverlayTakes(x, y, true)) return;
    UISystem* ui = Ui();
    if (!ui) return;
    Pointer& pointer = pointers_[id];
    // A second press under the same id, with no release between, must first give back what the
    // earlier one held, or its button count would never come down.
    Let(pointer);
    if (!ui->PointerDown(id, x, y)) Grab(pointer, x, y);
}

// Finds what lies under a press the UI did not take and ties the pointer to that stick or button.
// The caller must have checked that there is a UI.
void InputRouter::Grab(Pointer& pointer, float x, float y) {
    std::vector<UIDrawItem> items;
    Ui()->CollectDrawItems(items);
    // The topmost thing drawn there decides: a control under a panel is out of reach.
    const UIDrawItem* top = nullptr;
    // Items are walked from last to first, the last being drawn on top, and the search stops at
    // the first target under the point.
    for (auto it = items.rbegin(); it != items.rend() && !top; ++it) {
        const bool target = it->button || (it->image && it->image->blocksPointer) ||
                            it->object->GetComponent<TouchStick>() || it->object->GetComponent<TouchButton>();
        if (target && it->rect.Contains(x, y)) top = &*it;
    }
    if (!top) return;
    if (TouchStick* stick = ControlOf<TouchStick>(top->object)) {
        for (const auto& [id, other] : pointers_)
            if (other.stick == stick) return; // one finger steers a stick
        // The item hit may be a child of the stick, such as its knob. Centre and scale come from
        // the stick's own item where it has one, so the centre does not depend on which part was
        // touched.
        const auto own = std::find_if(items.begin(), items.end(), [&](const UIDrawItem& item) {
            return item.object == &stick->object();
        });
        const Rect r = own != items.end() ? own->rect : top->rect;
        const float scale = own != items.end() ? own->scale : top->scale;
        pointer.stick = stick;
        // The names are copied because Let needs them to zero the axes after the stick itself is
        // gone.
        pointer.horizontalAxis = stick->horizontalAxis;
        pointer.verticalAxis = stick->verticalAxis;
        pointer.centre = {r.x + r.w / 2, r.y + r.h / 2};
        // The radius is scaled to screen pixels: 60 at scale 2 needs a drag of 120. The floor of 1
        // keeps Steer from dividing by zero.
        pointer.reach = std::max(stick->radius * scale, 1.0f);
        Steer(pointer, x, y);
    } else if (TouchButton* button = ControlOf<TouchButton>(top->object)) {
        pointer.button = button;
        pointer.buttonName = button->buttonName;
        button->held = true;
        if (button->keyCode) engine_.input().touch.BindKey(button->buttonName, button->keyCode);
        HoldButton(button->buttonName, true);
    }
}

// Turns the drag from the stick's centre into a deflection of length 1 at most, with y flipped so
// that up is positive. With the centre at (200, 500) and a reach of 100, a finger at (260, 420)
// gives (0.6, 0.8); one at (500, 500) gives (3, 0), cut to (1, 0). Without a stick it does
// nothing.
void InputRouter::Steer(Pointer& pointer, float x, float y) {
    TouchStick* stick = pointer.stick.get();
    if (!stick) return;
    Vec2 d{(x - pointer.centre.x) / pointer.reach, (pointer.centre.y - y) / pointer.reach};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 1) d = {d.x / length, d.y / length};
    stick->deflection = d;
    auto& touch = engine_.input().touch;
    touch.SetAxis(InputSource::Screen, stick->horizontalAxis, d.x);
    touch.SetAxis(InputSource::Screen, stick->verticalAxis, d.y);
}

// Counts the fingers per button name, since several controls may share one. Two fingers make 2;
// the first to lift leaves 1 and the button stays down, the second makes it 0 and releases it.
void InputRouter::HoldButton(const std::string& name, bool down) {
    int& holds = buttonHolds_[name];
    holds = std::max(0, holds + (down ? 1 : -1));
    engine_.input().touch.SetButton(InputSource::Screen, name, holds > 0);
}

void InputRouter::Let(Pointer& pointer) {
    auto& touch = engine_.input().touch;
    if (pointer.stick) pointer.stick->deflection = {};
    if (!pointer.horizontalAxis.empty()) {
        touch.SetAxis(InputSource::Screen, pointer.horizontalAxis, 0);
        touch.SetAxis(InputSource::Screen, pointer.verticalAxis, 0);
    }
    if (!pointer.buttonName.empty()) {
        // Read before HoldButton takes this finger off the count, so more than 1 means that
        // another finger remains.
        if (pointer.button) pointer.button->held = buttonHolds_[pointer.buttonName] > 1;
        HoldButton(pointer.buttonName, false);
    }
    // Blanking the record makes a second Let harmless: with no names left, it changes neither axes
    // nor counts.
    pointer = Pointer{};
}

void InputRouter::PointerMove(PointerId id, float x, float y) {
    if (OverlayTakes(x, y, false)) return;
    if (UISystem* ui = Ui()) ui->PointerMove(id, x, y);
    if (auto it = pointers_.find(id); it != pointers_.end()) Steer(it->second, x, y);
}

void InputRouter::PointerUp(PointerId id, float x, float y) {
    // Comes before the overlay test, so a finger lifted during a hold or an advert still frees its
    // control.
    if (auto it = pointers_.find(id); it != pointers_.end()) {
        Let(it->second);
        pointers_.erase(it);
    }
    if (OverlayTakes(x, y, false)) return;
    if (UISystem* ui = Ui()) ui->PointerUp(id, x, y);
}

void InputRouter::PointerCancel(PointerId id) {
    if (auto it = pointers_.find(id); it != pointers_.end()) {
        Let(it->second);
        pointers_.erase(it);
    }
    if (UISystem* ui = Ui()) ui->PointerCancel(id);
}

// ---- Gamepad -----------------------------------------------------------------------------------

std::string_view GamepadControlName(GamepadControl control) {
    switch (control) {
    case GamepadControl::South:
        return "A";
    case GamepadControl::East:
        return "B";
    case GamepadControl::West:
        return "X";
    case GamepadControl::North:
        return "Y";
    case GamepadControl::LeftShoulder:
        return "LB";
    case GamepadControl::RightShoulder:
        return "RB";
    case GamepadControl::Start:
        return "Start";
    case GamepadControl::DpadUp:
        return "D-pad up";
    case GamepadControl::DpadDown:
        return "D-pad down";
    case GamepadControl::DpadLeft:
        return "D-pad left";
    case GamepadControl::DpadRight:
        return "D-pad right";
    }
    return "?";
}

void InputRouter::GamepadStick(float x, float y) {
    // The position is stored even during a hold, but not passed on; a later ApplyPad picks it up.
    padStick_ = {std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f)};
    if (!held_) ApplyPad();
}

void InputRouter::GamepadButton(GamepadControl control, bool down) {
    if (held_ || engine_.held()) {
        if (down && control == GamepadControl::Start) engine_.adverts().CloseOverlay();
        return;
    }
    if (down && control == GamepadControl::South && PressFocusedButton()) return;
    if (down)
        MoveFocus(control == GamepadControl::DpadLeft    ? Vec2{-1, 0}
                  : control == GamepadControl::DpadRight ? Vec2{1, 0}
                  : control == GamepadControl::DpadUp    ? Vec2{0, -1}
                  : control == GamepadControl::DpadDown  ? Vec2{0, 1}
                                                         : Vec2{});
    if (down)
        pad_.insert(control);
    else
        pad_.erase(control);
    ApplyPad();
}

// Rewrites the gamepad's whole state from pad_ and padStick_ after each change, releases included,
// so no single event has to be undone by hand.
void InputRouter::ApplyPad() {
    auto held = [&](GamepadControl c) { return pad_.count(c) != 0; };
    auto& input = engine_.input();
    input.keyboard.Set(InputSource::Gamepad, KeyCode::Escape, held(GamepadControl::Start));
    // A kit button or key is held while any control mapped to it is.
    std::map<int, bool> keys;
    // With South and East mapped to one key, letting South go while East is down still gives true.
    // Writing control by control instead would let the last one in the map decide.
    for (const auto& [control, key] : controls_.padKeys)
        keys[key] = keys[key] || held(control);
    for (const auto& [key, down] : keys)
        input.keyboard.Set(InputSource::Gamepad, key, down);
    std::map<std::string, bool> buttons;
    for (const auto& [control, button] : controls_.padButtons)
        buttons[button] = buttons[button] || held(control);
    for (const auto& [button, down] : buttons)
        input.touch.SetButton(InputSource::Gamepad, button, down);
    auto axis = [](float v) { return std::fabs(v) < kPadDeadZone ? 0.0f : v; };
    // Controllers report y downwards and the axis counts up as positive, hence the minus.
    float x = axis(padStick_.x), y = -axis(padStick_.y);
    // The d-pad, when pressed, speaks louder than the stick.
    if (held(GamepadControl::DpadLeft) || held(GamepadControl::DpadRight))
        x = (held(GamepadControl::DpadRight) ? 1.0f : 0.0f) - (held(GamepadControl::DpadLeft) ? 1.0f : 0.0f);
    if (held(GamepadControl::DpadUp) || held(GamepadControl::DpadDown))
        y = (held(GamepadControl::DpadUp) ? 1.0f : 0.0f) - (held(GamepadControl::DpadDown) ? 1.0f : 0.0f);
    input.touch.SetAxis(InputSource::Gamepad, controls_.horizontalAxis, x);
    input.touch.SetAxis(InputSource::Gamepad, controls_.verticalAxis, y);
}

// ---- Each frame --------------------------------------------------------------------------------

void InputRouter::Update() {
    if (sceneChanged_) {
        // The old scene's UI and controls are gone; fingers still down start afresh on the new one.
        sceneChanged_ = false;
        // Let blanks each record but leaves its id in the map, so a finger still down drives
        // nothing until its next PointerDown.
        for (auto& [id, pointer] : pointers_)
            Let(pointer);
    }
    // Repeated each frame because a new scene brings its own UISystem, which has not been told the
    // size.
    if (UISystem* ui = Ui()) ui->SetScreenSize(screen_.x, screen_.y);
    for (auto& [id, pointer] : pointers_) {
        const Component* control = pointer.stick ? static_cast<const Component*>(pointer.stick.get())
                                                 : static_cast<const Component*>(pointer.button.get());
        // A record that still has names but no control belonged to one since destroyed, and is let
        // go like a hidden one.
        if (pointer.holding() && (!control || !IsShownOnCanvas(control->object()))) Let(pointer);
    }
    const bool held = engine_.held();
    // Runs only on the frame a hold begins. Releases that arrive during the hold are dropped by
    // Key and GamepadButton, so whatever was down must be let go here.
    if (held && !held_) ReleaseAll();
    held_ = held;
}

void InputRouter::ReleaseAll() {
    auto& input = engine_.input();
    for (int code : keys_)
        input.keyboard.Set(InputSource::Keyboard, code, false);
    keys_.clear();
    // With keys_ now empty, this writes 0 to both axes.
    UpdateKeyAxes();
    UISystem* ui = Ui();
    for (auto& [id, pointer] : pointers_) {
        Let(pointer);
        // The UI gets a cancel and not a release, since a release over a button would count as
        // pressing it.
        if (ui) ui->PointerCancel(id);
    }
    pointers_.clear();
    pad_.clear();
    padStick_ = {};
    // With the pad state cleared, this writes every mapped key and button as up and both axes as
    // 0.
    ApplyPad();
}

} // namespace gh
