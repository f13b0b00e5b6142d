// Records a run as a replay: its starting values when it is made, then every frame's routed input
// (taken where the input kit has combined all its sources, so the keyboard, the on-screen
// controls, a gamepad, a script and the autoplayer alike), the UI buttons pressed and the covering
// advert closed between frames, the script's advert commands, and the trace's hashes.
//
// Bouts: the battle traces where each bout begins and how it ends. A bout is handed to `boutDone`
// as a replay of its own once kAfterOutcome game seconds have passed since its outcome (the knock-out
// and the winner's celebration, before the panel that follows), or sooner when its scene goes or the
// run ends. It holds the run's frames up to there, the bout's own each checked by its hash, the ones
// before by their blocks' digests.
//
//   ReplayRecorder - starts recording; call it once the engine and the options are set
//   AdvertCommand  - a script's `ads` command, given before the next frame
//   TheatreAnswered - what the replay theatre answered the game
//   AfterFrame     - after every frame the runner steps
//   Finish         - the run has ended: a bout still waiting is handed over
//   Write          - the replay so far, to a file
#pragma once

#include <functional>
#include <string>

#include "app/Options.h"
#include "app/ReplayFile.h"
#include "platform/engine/Engine.h"

class ReplayRecorder {
  public:
    static constexpr double kAfterOutcome = 5;
    using BoutDone = std::function<void(const ReplayFile&)>;

    ReplayRecorder(gh::Engine& engine, const Options& options, bool window, BoutDone boutDone = {});
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void AdvertCommand(const std::string& role, const std::string& state);
    /// What the replay theatre answered the game, in the frame being stepped or before the next.
    void TheatreAnswered(TheatreAnswer answer) { next_.theatre.push_back(std::move(answer)); }
    void AfterFrame();
    void Finish();
    gh::Status Write(const std::string& path);
    const ReplayFile& replay() const { return replay_; }

  private:
    void OnBoutEvent(const gh::TraceEvent& event);
    /// The bout in progress, as a replay of the frames so far.
    ReplayFile BoutReplay() const;

    gh::Engine& engine_;
    ReplayFile replay_;
    ReplayFrame next_;
    bool sampled_ = false; // the frame being stepped has sampled its input
    TraceDigest digest_;
    int listener_ = 0;
    BoutDone boutDone_;
    // The bout in progress: begun (its first frame counted from 1), ended (its outcome's game time).
    std::optional<ReplayBout> bout_;
    double boutBegan_ = 0;
    std::optional<double> outcomeAt_;
    const gh::Scene* boutScene_ = nullptr;
};
