// One frame of the run, as the runner steps it: in a window, the window's events, a frame of
// real time and the picture shown; headless, a frame of the fixed length. Screenshots asked for
// with --screenshot are taken at the end of their frame in either kind of run (headless, only
// those frames are drawn at all).
//
// The loop also keeps the run's outputs: a screenshot that cannot be written, or a trace the
// output refuses, ends the run, and Finish turns it into ExitCode::OutputFailed.
//
//   FrameLoop - the window (when there is one) and the screenshots asked for
//   Step      - runs one frame: the engine's update, the picture, the engine's end of frame (or, while
//               a replay is watched, the replay's frame in its place); false once the player has
//               closed the window or an output has failed
//   RunUndrawn - the next frames run neither drawn nor heard, back to back (a replay's lead-up to
//               its bout, in a window): the window still answers, and says it is loading once that
//               takes a while
//   LogTimesTo - times every shown frame into a FrameTimeLog (--frame-times)
//   Finish    - the run's exit code, after reporting screenshots whose frame never came and
//               closing the trace
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BoutTheatre.h"
#include "app/Display.h"
#include "app/FrameTimeLog.h"
#include "app/Options.h"
#include "platform/engine/Engine.h"
#include "platform/shell/GameWindow.h"

class FrameLoop {
  public:
    FrameLoop(gh::Engine& engine, Display& display, const Options& options);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    /// `seconds`, when given, is the frame's length whatever the clock says (a replay's frames).
    bool Step(std::optional<float> seconds = std::nullopt);
    /// While `theatre` plays a replay, the frames show the replay and the live game stands still.
    void SetTheatre(BoutTheatre* theatre);
    /// The next `frames` frames in a window run undrawn and unheard; headless frames are anyway.
    void RunUndrawn(std::int64_t frames);
    /// Every frame from now on is timed into `log` (which outlives the loop).
    void LogTimesTo(FrameTimeLog& log) { timesLog_ = &log; }
    int Finish(int exitCode);

  private:
    bool ShowReplay();
    bool StepUndrawn(float seconds);
    void ShowLoading();
    void Draw(gh::Scene& scene);
    void TakeScreenshots(gh::Scene& scene);
    void ScreenshotFailed(const std::string& path, const std::string& why);
    bool OutputFailed() const { return outputFailed_ || !engine_.trace().outputError().empty(); }

    gh::Engine& engine_;
    Display& display_;
    float fixedSeconds_;
    bool draws_ = false; // a window to show frames in, or screenshots to take and a GL context to take them
    std::unique_ptr<gh::GameWindow> window_;
    std::map<std::int64_t, std::vector<std::string>> screenshots_; // paths by frame, until taken
    bool outputFailed_ = false;
    BoutTheatre* theatre_ = nullptr;
    FrameTimeLog* timesLog_ = nullptr;
    std::int64_t undrawn_ = 0; // frames left to run undrawn
    std::chrono::steady_clock::time_point undrawnSince_, answered_;
};
