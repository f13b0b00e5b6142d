// Plays a replay: the run starts from the replay's values (Apply, before the engine is made; then
// Begin, before the first frame), and every frame gets the recorded input in place of the live
// one, the recorded presses and advert commands before it and the recorded length. The trace is
// hashed as it was when recorded; the first frame that differs ends the run.
//
//   Apply      - the replay's starting values into the run's options
//   EngineFor  - the engine's configuration for it
//   Begin      - the stored settings the recorded run started with (before the trace opens)
//   Start      - the input hook and the trace's hashing, at the point a recording starts, and the
//                replay theatre the replayed game sees (answering it as the recorded run was)
//   BeforeFrame / Seconds / AfterFrame - around every frame the runner steps
//   Finish     - lets go of the engine; the run's exit code: ExitCode::ReplayDiffers with a line saying where
#pragma once

#include <optional>
#include <string>

#include "app/AnsweringTheatre.h"
#include "app/Options.h"
#include "app/ReplayFile.h"
#include "platform/engine/Engine.h"

class ReplayPlayer {
  public:
    explicit ReplayPlayer(ReplayFile replay) : replay_(std::move(replay)) {}
    /// Made before the engine and outliving it: it lets go of the engine in Finish.
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    void Apply(Options& options) const;
    /// The engine a replay runs on: its seed, its settings in memory, its adverts as they were shown.
    gh::EngineConfig EngineFor(gh::EngineConfig config) const;
    const ReplayFile& replay() const { return replay_; }
    /// The recorded frames played so far.
    std::size_t framesPlayed() const { return frame_; }
    const std::optional<std::string>& difference() const { return difference_; }
    void Begin(gh::Engine& engine);
    void Start();
    void BeforeFrame();
    float Seconds() const;
    void AfterFrame();
    int Finish(int exitCode);

  private:
    ReplayFile replay_;
    gh::Engine* engine_ = nullptr;
    std::size_t frame_ = 0; // the next frame to play
    TraceDigest digest_;
    int listener_ = 0;
    std::optional<std::string> difference_;
    std::optional<AnsweringTheatre> theatre_;
};
