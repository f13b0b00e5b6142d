// The runtime: what the scene layer needs of the running engine — the frame counter, the clock,
// input, the trace, the random source, the routines, the sound mixer players play into, and the
// quit request. The Engine owns one (it is its base) and adds the services above it.
//
// The first runtime made is also the process's log: gh::Log writes to its trace.
#pragma once

#include <cstdint>

#include "platform/core/Clock.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Trace.h"

namespace gh {

class AudioMixer;

class Runtime {
  public:
    Runtime(bool headless, std::uint64_t seed);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// True when frames run back to back with no window and no sound.
    bool headless() const { return headless_; }
    Clock& time() { return clock_; }
    Input& input() { return input_; }
    Trace& trace() { return trace_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    std::int64_t frame() const { return frame_; }
    /// The mixer that sound players play into. Advanced at the end of every frame by the unscaled frame
    /// time: sound goes on while a panel freezes the game (time scale 0), and stands still, muted,
    /// while the engine holds the game.
    AudioMixer& audio() const { return *mixer_; }

    /// Asks the frame loop to stop after this frame (traced as `quit` once).
    void RequestQuit();
    bool quitRequested() const { return quit_; }

  protected:
    /// Set by the owner of the mixer before any scene is built.
    void AttachMixer(AudioMixer& mixer) { mixer_ = &mixer; }
    /// The frame counter itself, for services that read it as frames pass.
    const std::int64_t& frameCounter() const { return frame_; }
    /// Starts frame `frame()+1` of `unscaledSeconds`: the counter, the clock (no game time passes in a
    /// held frame) and the trace's stamp.
    void BeginFrame(float unscaledSeconds, bool held = false);

  private:
    bool headless_;
    bool quit_ = false;
    std::int64_t frame_ = 0;
    Trace trace_;
    Clock clock_{&trace_};
    Input input_;
    Random random_;
    Scheduler scheduler_{clock_, frame_};
    AudioMixer* mixer_ = nullptr;
};

} // namespace gh
