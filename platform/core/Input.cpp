/*
 * Setters only record what each source reports; Sample turns those records into the per-frame sets
 * and axis values that the queries read. A report therefore shows up at the next Sample, and
 * queries in between give steady answers. Keyboard and touch controls follow the same scheme, with
 * key queries on the touch side also looking at the keyboard.
 */
#include "platform/core/Input.h"

#include <cmath>
#include <iterator>

namespace gh {

void Keyboard::Set(InputSource source, int code, bool down) {
    auto& holders = holders_[code];
    if (down) {
        holders.insert(source);
        wentDown_.insert(code);
    } else {
        holders.erase(source);
    }
}

void Keyboard::Consume(int code) {
    consumed_.insert(code);
    held_.erase(code);
    pressed_.erase(code);
}

void Keyboard::Sample() {
    std::set<int> now = std::move(wentDown_);
    wentDown_.clear();
    for (auto& [code, holders] : holders_)
        if (!holders.empty()) now.insert(code);
    // A consumed key is taken out of this frame's set even if its last source has already let go,
    // so a quick tap is swallowed too; only then does its mark end.
    for (auto it = consumed_.begin(); it != consumed_.end();) {
        const bool stillDown = now.erase(*it) != 0 && !holders_[*it].empty();
        it = stillDown ? std::next(it) : consumed_.erase(it);
    }
    // held_ still has the previous sample here, so it must be replaced only after this comparison.
    pressed_.clear();
    for (int code : now)
        if (!held_.count(code)) pressed_.insert(code);
    held_ = std::move(now);
}

// held_ and pressed_ stay as they are until the next Sample, which then finds nothing down.
void Keyboard::ReleaseAll() {
    holders_.clear();
    wentDown_.clear();
}

float TouchControls::Axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool TouchControls::ButtonHeld(std::string_view name) const {
    return held_.find(name) != held_.end();
}

bool TouchControls::ButtonPressed(std::string_view name) const {
    return pressed_.find(name) != pressed_.end();
}

bool TouchControls::KeyPressed(int code) const {
    if (keyboard_.Pressed(code)) return true;
    for (auto& [button, key] : keyBindings_)
        if (key == code && ButtonPressed(button)) return true;
    return false;
}

void TouchControls::SetAxis(InputSource source, const std::string& name, float value) {
    if (value > 1) value = 1;
    if (value < -1) value = -1;
    axisBySource_[static_cast<int>(source)][name] = value;
}

void TouchControls::SetButton(InputSource source, const std::string& name, bool held) {
    auto& holders = buttonHolders_[name];
    if (held) {
        holders.insert(source);
        wentDown_.insert(name);
    } else {
        holders.erase(source);
    }
}

void TouchControls::Sample() {
    axes_.clear();
    for (auto& perSource : axisBySource_) {
        for (auto& [name, value] : perSource) {
            float& combined = axes_[name];
            // Magnitudes are compared but the sign is kept: 0.4 and -0.9 give -0.9. On a tie such
            // as -1 and 1, the source earlier in InputSource wins.
            if (std::fabs(value) > std::fabs(combined)) combined = value;
        }
    }
    std::set<std::string, std::less<>> now = std::move(wentDown_);
    wentDown_.clear();
    for (auto& [name, holders] : buttonHolders_)
        if (!holders.empty()) now.insert(name);
    pressed_.clear();
    for (auto& name : now)
        if (!held_.count(name)) pressed_.insert(name);
    held_ = std::move(now);
}

void TouchControls::ReleaseAll() {
    for (auto& perSource : axisBySource_)
        perSource.clear();
    buttonHolders_.clear();
    wentDown_.clear();
}

} // namespace gh
