// Runs the game: the script's commands between frames, `until` waits on trace events, the
// frame budget of --max-frames, and the exit code of the run.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"
#include "platform/engine/Engine.h"

namespace ExitCode {
inline constexpr int Finished = 0;
/// Memory ran out where the game could not go on without it.
inline constexpr int OutOfMemory = 1;
inline constexpr int BadInput = 2;
inline constexpr int UntilTimedOut = 3;
/// An autoplay run that did not end within its bound.
inline constexpr int RunTooLong = 3;
inline constexpr int PressNotFound = 4;
/// The trace, a screenshot or standard output could not be written: a run whose record is lost
/// has failed.
inline constexpr int OutputFailed = 5;
/// A replay whose trace differs from the one it was recorded with.
inline constexpr int ReplayDiffers = 6;
/// SIGINT, SIGTERM or SIGHUP stopped the run at a frame's end: 128 plus the signal's number, as a
/// shell reports a process the signal ended (130, 143, 129), with the trace written to that frame.
inline constexpr int Interrupted(int signal) {
    return 128 + signal;
}
} // namespace ExitCode

class Runner {
  public:
    /// `frame` runs one frame and returns false when the window was closed.
    Runner(gh::Engine& engine, const Options& options, Script script, std::function<bool()> frame);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    /// Runs to the end and returns the exit code.
    int Run();
    /// Work done before every frame once the script has run out (the autoplay player).
    void SetBeforeFrame(std::function<void()> fn) { beforeFrame_ = std::move(fn); }
    /// The engine a script's `press` reaches; the run's own unless this says otherwise (a replay
    /// watched in the game takes the player's presses, and so the script's).
    void SetPressTarget(std::function<gh::Engine&()> fn) { pressTarget_ = std::move(fn); }
    /// Told of every script `ads` command as it is given (a recording keeps them).
    void SetOnAdvertCommand(std::function<void(const std::string&, const std::string&)> fn) {
        onAdvertCommand_ = std::move(fn);
    }

  private:
    enum class Step { Ran, Stop };
    Step RunFrame();
    int RunScriptAndFrames();
    int Execute(const ScriptCommand& c, bool& stop);
    int Until(const ScriptCommand& c, bool& stop);
    bool Matches(const gh::TraceEvent& ev, const ScriptCommand& c) const;

    struct Hold {
        enum class Kind { Button, Axis, Key } kind;
        std::string name;
        int keyCode = 0;
        std::int64_t framesLeft = 0;
    };

    gh::Engine& engine_;
    const Options& options_;
    Script script_;
    std::function<bool()> frame_;
    std::function<void()> beforeFrame_;
    std::function<gh::Engine&()> pressTarget_;
    std::function<void(const std::string&, const std::string&)> onAdvertCommand_;
    std::vector<Hold> holds_;
    bool stopped_ = false;
    bool scriptDone_ = false;
    int interruptedBy_ = 0;
    std::chrono::steady_clock::time_point lastFlush_ = std::chrono::steady_clock::now();
};
