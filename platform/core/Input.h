// Input: the keyboard and the touch-control kit.
//
// Keyboard keys use the engine's codes: a letter is its lower-case character code (E 101,
// W 119), Return 13, Escape 27, Space 32, the arrows 273-276. The touch-control kit answers axis values and
// button states by the names the game gives them, and key queries by code; several sources feed it at
// once (on-screen stick and buttons, keyboard, gamepad, script) and it combines them: an axis takes the
// strongest value, a button is held while any source holds it.
//
// Sample() runs once at the start of each frame; "pressed this frame" means held now and not
// held at the previous sample.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace gh {

namespace KeyCode {
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int UpArrow = 273;
inline constexpr int DownArrow = 274;
inline constexpr int RightArrow = 275;
inline constexpr int LeftArrow = 276;
inline constexpr int F11 = 292;
constexpr int Letter(char c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}
} // namespace KeyCode

/// Where an input comes from; each source keeps its own state and the kit combines them.
enum class InputSource { Keyboard, Screen, Gamepad, Script, Autoplay, Count };

class Keyboard {
  public:
    bool Held(int code) const { return held_.count(code) != 0; }
    bool Pressed(int code) const { return pressed_.count(code) != 0; }
    /// Sets a key's held state as a source reports it; takes effect at the next Sample. A key that
    /// went down and up again between two samples (a quick tap on a slow frame) reads as pressed and
    /// held for one frame.
    void Set(InputSource source, int code, bool down);
    /// The key has been dealt with before the game saw it (Back closed a dialog): it reads as neither
    /// held nor pressed from now until every source has let it go.
    void Consume(int code);
    void Sample();
    void ReleaseAll();

  private:
    std::map<int, std::set<InputSource>> holders_;
    std::set<int> wentDown_; // since the last sample
    std::set<int> held_;
    std::set<int> pressed_;
    std::set<int> consumed_;
};

class TouchControls {
  public:
    explicit TouchControls(const Keyboard& keyboard) : keyboard_(keyboard) {}

    /// Axis value -1..1 by name; 0 for an unknown axis.
    float Axis(std::string_view name) const;
    bool ButtonHeld(std::string_view name) const;
    bool ButtonPressed(std::string_view name) const;
    /// A key pressed this frame: on the keyboard, or through an on-screen button bound to that key.
    bool KeyPressed(int code) const;

    void SetAxis(InputSource source, const std::string& name, float value);
    /// Like Keyboard::Set: a button tapped between two samples reads as pressed for one frame.
    void SetButton(InputSource source, const std::string& name, bool held);
    /// Makes the button `name` also act as key `code` for KeyPressed.
    void BindKey(const std::string& name, int code) { keyBindings_[name] = code; }
    void Sample();
    void ReleaseAll();

  private:
    const Keyboard& keyboard_;
    std::map<std::string, float, std::less<>> axisBySource_[static_cast<int>(InputSource::Count)];
    std::map<std::string, std::set<InputSource>, std::less<>> buttonHolders_;
    std::map<std::string, float, std::less<>> axes_;
    std::set<std::string, std::less<>> wentDown_; // since the last sample
    std::set<std::string, std::less<>> held_;
    std::set<std::string, std::less<>> pressed_;
    std::map<std::string, int> keyBindings_;
};

class Input {
  public:
    Keyboard keyboard;
    TouchControls touch{keyboard};

    void Sample() {
        keyboard.Sample();
        touch.Sample();
    }
};

} // namespace gh
