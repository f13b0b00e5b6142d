/*
 * Advances the counter and clock before stamping the trace, so entries carry the new frame's
 * number and time.
 */
#include "platform/core/Runtime.h"

namespace gh {

Runtime::Runtime(bool headless, std::uint64_t seed) : headless_(headless), random_(seed) {
    Trace::AdoptAsProcessLog(trace_);
}

Runtime::~Runtime() {
    // Destroying routine frames runs their locals' destructors, so this comes while the trace is
    // still the process log.
    scheduler_.Clear();
    Trace::ReleaseProcessLog(trace_);
}

void Runtime::BeginFrame(float unscaledSeconds, bool held) {
    ++frame_;
    clock_.Advance(unscaledSeconds, held);
    trace_.SetStamp(frame_, clock_.time());
}

void Runtime::RequestQuit() {
    if (!quit_) trace_.Emit("quit", {});
    quit_ = true;
}

} // namespace gh
