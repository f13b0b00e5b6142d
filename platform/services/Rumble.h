// Rumble: a short vibration of the player's game controllers, or of the phone where it has a motor.
//
//   Rumble::Play        traces `rumble` (its strength 0..1, seconds and cause) and hands it to the
//                       device, when the window loop has set one; headless runs have none
//   Rumble::SetEnabled  the player's switch: while it is off, Play does nothing at all
//   Rumble::SetDevice   the window loop's call that makes the devices vibrate
#pragma once

#include <functional>
#include <string_view>

namespace gh {

class Runtime;

class Rumble {
  public:
    /// Vibrates the devices at `strength` (0..1) for `seconds` of real time.
    using Device = std::function<void(float strength, float seconds)>;

    explicit Rumble(Runtime& runtime) : runtime_(runtime) {}
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;

    void SetEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    void SetDevice(Device device) { device_ = std::move(device); }

    /// A vibration at `strength`, clamped to 0..1, for `seconds`; `cause` names it in the trace.
    /// Nothing happens while it is switched off or when the strength is 0.
    void Play(float strength, float seconds, std::string_view cause);

  private:
    Runtime& runtime_;
    bool enabled_ = true;
    Device device_;
};

} // namespace gh
