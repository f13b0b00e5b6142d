/*
 * Filters a vibration request, traces it and passes it to the device callback if one is set.
 */
#include "platform/services/Rumble.h"

#include <algorithm>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"

namespace gh {

void Rumble::Play(float strength, float seconds, std::string_view cause) {
    // Clamping comes first: 1.7 plays as 1, and -0.5 becomes 0, which the next check drops
    // untraced.
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (!enabled_ || strength <= 0 || seconds <= 0) return;
    Trace& trace = runtime_.trace();
    if (trace.Wanted())
        trace.Emit("rumble", {{"strength", static_cast<double>(strength)},
                              {"seconds", static_cast<double>(seconds)},
                              {"cause", std::string(cause)}});
    if (device_) device_(strength, seconds);
}

} // namespace gh
