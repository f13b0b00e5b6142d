/*
 * Advances the game frame by frame, with RunFrame the one place that calls frame_, so stop
 * requests, the frame budget, held inputs and trace flushes are handled alike for scripted and
 * free running. Run goes through RunScriptAndFrames, which hands each command to Execute and, once
 * the script is done and the options allow it, keeps running frames. Waiting commands call
 * RunFrame themselves; input commands set a state and leave a hold for later frames to count down.
 * A stop travels in the `stop` flag, apart from the exit code.
 */
#include "app/Runner.h"

#include <cstdio>

#include "app/Commands.h"
#include "app/InputText.h"
#include "platform/shell/ProcessSignals.h"

namespace {

// A run killed or hung after this long has its trace on disk up to a recent frame.
constexpr std::chrono::milliseconds kTraceFlushEvery{250};

} // namespace

Runner::Runner(gh::Engine& engine, const Options& options, Script script, std::function<bool()> frame)
    : engine_(engine), options_(options), script_(std::move(script)), frame_(std::move(frame)) {}

Runner::~Runner() = default;

// Stop can come before the frame or after it: a quit requested during the frame gives Stop
// although that frame ran.
Runner::Step Runner::RunFrame() {
    // stopped_ is never cleared, so after a signal, a spent budget or a closed window a further
    // call runs nothing.
    if (stopped_ || engine_.quitRequested()) return Step::Stop;
    if (const int signal = gh::ProcessSignals::stopSignal()) {
        // Kept for Run, since Until and Execute report a stopped wait as Finished and the reason
        // would be lost.
        interruptedBy_ = signal;
        stopped_ = true;
        const std::string said = "interrupted by " + gh::ProcessSignals::Name(signal) + " after frame " +
                                 std::to_string(engine_.frame());
        engine_.trace().Log(said);
        std::fprintf(stderr, "grimhollow: %s\n", said.c_str());
        return Step::Stop;
    }
    // Tested before the frame: with a budget of 100 a frame still runs at frame() 99, and the call
    // that finds 100 stops.
    if (options_.maxFrames && engine_.frame() >= *options_.maxFrames) {
        stopped_ = true;
        return Step::Stop;
    }
    // While script commands are still driving the frames the hook stays silent. It may ask to
    // quit, hence the second test before the frame is run.
    if (beforeFrame_ && scriptDone_) {
        beforeFrame_();
        if (engine_.quitRequested()) return Step::Stop;
    }
    if (!frame_()) {
        stopped_ = true;
        return Step::Stop;
    }
    // Held inputs count down the frames they were held for, then let go.
    auto& touch = engine_.input().touch;
    auto& keyboard = engine_.input().keyboard;
    for (auto& h : holds_) {
        // Counted after frame_ has run, so a hold of 1 is down for one whole frame. A hold of 3
        // goes to 2, 1 and 0, and is released after the third frame.
        if (--h.framesLeft > 0) continue;
        switch (h.kind) {
        case Hold::Kind::Button:
            touch.SetButton(gh::InputSource::Script, h.name, false);
            break;
        case Hold::Kind::Axis:
            touch.SetAxis(gh::InputSource::Script, h.name, 0);
            break;
        case Hold::Kind::Key:
            keyboard.Set(gh::InputSource::Script, h.keyCode, false);
            break;
        }
    }
    // Erased after the loop, as removing entries inside it would invalidate the iteration. The
    // condition picks the same holds that were just released.
    std::erase_if(holds_, [](const Hold& h) { return h.framesLeft <= 0; });
    if (const auto now = std::chrono::steady_clock::now(); now - lastFlush_ >= kTraceFlushEvery) {
        engine_.trace().Flush();
        lastFlush_ = now;
    }
    return engine_.quitRequested() ? Step::Stop : Step::Ran;
}

// The kind and each listed field must agree; a command without fields matches on the kind alone. A
// field the event lacks is a mismatch, even when the script expects an empty value.
bool Runner::Matches(const gh::TraceEvent& ev, const ScriptCommand& c) const {
    if (ev.kind != c.name) return false;
    for (const FieldMatch& f : script_.FieldsOf(c)) {
        if (!ev.Find(f.key)) return false;
        std::string actual = ev.FieldText(f.key);
        if (f.key == "path") {
            if (!PathNames(actual, f.value)) return false;
        } else if (actual != f.value) {
            return false;
        }
    }
    return true;
}

// Sees just the events logged while it is listening, so one from an earlier command does not
// count. The listener refers to locals of this call, which is why each way out of the loop is a
// break that leads to RemoveListener.
int Runner::Until(const ScriptCommand& c, bool& stop) {
    bool matched = false;
    int id = engine_.trace().AddListener([&](const gh::TraceEvent& ev) {
        if (!matched && Matches(ev, c)) matched = true;
    });
    int result = ExitCode::Finished;
    std::int64_t ran = 0;
    // The match is tested before the limit, so an event in the last permitted frame still counts:
    // with a limit of 1, one frame runs and its event ends the wait.
    while (!matched) {
        if (ran >= c.count) {
            std::fprintf(stderr, "script line %d: 'until %s' did not happen within %lld frames\n", c.line,
                         EscapeInput(c.name).c_str(), static_cast<long long>(c.count));
            result = ExitCode::UntilTimedOut;
            stop = true;
            break;
        }
        if (RunFrame() == Step::Stop) {
            stop = true;
            break;
        }
        ++ran;
    }
    engine_.trace().RemoveListener(id);
    return result;
}

int Runner::Execute(const ScriptCommand& c, bool& stop) {
    using Kind = ScriptCommand::Kind;
    auto& touch = engine_.input().touch;
    switch (c.kind) {
    case Kind::Frames:
        for (std::int64_t i = 0; i < c.count; ++i)
            if (RunFrame() == Step::Stop) {
                stop = true;
                break;
            }
        return ExitCode::Finished;
    case Kind::Seconds: {
        double end = engine_.time().unscaledTime() + c.seconds;
        // Summed frame times can land just short of the end: ten steps of 0.1 add up to
        // 0.9999999999999999, and without the tolerance an eleventh frame would run for a wait of
        // 1.
        while (engine_.time().unscaledTime() + 1e-9 < end)
            if (RunFrame() == Step::Stop) {
                stop = true;
                break;
            }
        return ExitCode::Finished;
    }
    case Kind::Until:
        return Until(c, stop);
    case Kind::Press: {
        gh::Engine& target = pressTarget_ ? pressTarget_() : engine_;
        if (const gh::Status pressed = PressButton(target, std::string(c.name)); !pressed) {
            std::fprintf(stderr, "script line %d: %s\n", c.line, pressed.reason().c_str());
            stop = true;
            return ExitCode::PressNotFound;
        }
        return ExitCode::Finished;
    }
    case Kind::Touch:
        // No frame runs here, so input commands on consecutive lines overlap and the next frame
        // sees them together. Holding and waiting are separate: the count ends the hold, and later
        // commands run the frames.
        touch.SetButton(gh::InputSource::Script, std::string(c.name), true);
        holds_.push_back({Hold::Kind::Button, std::string(c.name), 0, c.count});
        return ExitCode::Finished;
    case Kind::Axis:
        touch.SetAxis(gh::InputSource::Script, std::string(c.name), static_cast<float>(c.seconds));
        holds_.push_back({Hold::Kind::Axis, std::string(c.name), 0, c.count});
        return ExitCode::Finished;
    case Kind::Key:
        engine_.input().keyboard.Set(gh::InputSource::Script, c.keyCode, true);
        holds_.push_back({Hold::Kind::Key, std::string(c.name), c.keyCode, c.count});
        return ExitCode::Finished;
    case Kind::Ads:
        ApplyAdvertCommand(engine_, std::string(c.name), std::string(c.value));
        if (onAdvertCommand_) onAdvertCommand_(std::string(c.name), std::string(c.value));
        return ExitCode::Finished;
    case Kind::Quit:
        engine_.RequestQuit();
        stop = true;
        return ExitCode::Finished;
    }
    return ExitCode::Finished;
}

int Runner::Run() {
    const int code = RunScriptAndFrames();
    return interruptedBy_ ? ExitCode::Interrupted(interruptedBy_) : code;
}

int Runner::RunScriptAndFrames() {
    for (auto& c : script_.commands) {
        bool stop = false;
        int code = Execute(c, stop);
        // The code is looked at before `stop`, because a timed-out wait and a failed press set
        // both, and the failure would otherwise be returned as Finished.
        if (code != ExitCode::Finished) return code;
        if (stop) return ExitCode::Finished;
    }
    scriptDone_ = true;
    // A script that runs out ends the run, unless the frame budget or the autoplayer carries it on.
    if (!options_.scriptPath.empty() && !options_.maxFrames && !options_.autoplay) return ExitCode::Finished;
    // Quit, a closed window, the budget and a signal all end this loop as Finished; for a signal
    // Run then puts its own code in place.
    while (RunFrame() == Step::Ran) {
    }
    return ExitCode::Finished;
}
