// Runs the game: the script's commands between frames, `until` waits on trace events, the
// frame budget of --max-frames, and the exit code of the run.
#pragma once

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
inline constexpr int BadInput = 2;
inline constexpr int UntilTimedOut = 3;
/// An autoplay run that did not end within its bound.
inline constexpr int RunTooLong = 3;
inline constexpr int PressNotFound = 4;
/// The trace or a screenshot could not be written: a run whose record is lost has failed.
inline constexpr int OutputFailed = 5;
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

  private:
    enum class Step { Ran, Stop };
    Step RunFrame();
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
    std::vector<Hold> holds_;
    bool stopped_ = false;
    bool scriptDone_ = false;
};
