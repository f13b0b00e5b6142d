// Records a run as a replay: its starting values when it is made, then every frame's routed input
// (taken where the input kit has combined all its sources, so the keyboard, the on-screen
// controls, a gamepad, a script and the autoplayer alike), the UI buttons pressed between frames,
// the script's advert commands, and the trace's hashes.
//
//   ReplayRecorder - starts recording; call it once the engine and the options are set
//   AdvertCommand  - a script's `ads` command, given before the next frame
//   AfterFrame     - after every frame the runner steps
//   Write          - the replay so far, to a file
#pragma once

#include <string>

#include "app/Options.h"
#include "app/ReplayFile.h"
#include "platform/engine/Engine.h"

class ReplayRecorder {
  public:
    ReplayRecorder(gh::Engine& engine, const Options& options);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void AdvertCommand(const std::string& role, const std::string& state);
    void AfterFrame();
    gh::Status Write(const std::string& path);
    const ReplayFile& replay() const { return replay_; }

  private:
    gh::Engine& engine_;
    ReplayFile replay_;
    ReplayFrame next_;
    bool sampled_ = false; // the frame being stepped has sampled its input
    TraceDigest digest_;
    int listener_ = 0;
};
