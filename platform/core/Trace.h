// The trace: every observable event of a run as structured data, written as JSON Lines
// ({"f":frame,"t":game time,"ev":kind,...}) and handed to listeners (the headless runner's
// `until`, tests). Log lines are trace events of kind "log".
//
// A trace that cannot be written is a failed run, not a shorter one: the first write the output
// refuses (a full disk, a closed pipe) stops all further writing and is kept as `outputError`, and
// CloseOutput reports what the buffer could not flush.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Status.h"

namespace gh {

using TraceValue = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string>;

struct TraceField {
    std::string key;
    TraceValue value;
};

struct TraceEvent {
    std::int64_t frame = 0;
    double time = 0;
    std::string kind;
    std::vector<TraceField> fields;

    /// The field named `key`, or nullptr.
    const TraceValue* Find(std::string_view key) const;
    /// A field as the runner compares it: flags as true/false, numbers in their JSON form.
    std::string FieldText(std::string_view key) const;
    /// The whole event as one JSON line (no newline).
    std::string ToJson() const;
};

/// The text of a value in its JSON form (strings quoted and escaped).
std::string TraceValueJson(const TraceValue& v);

class Trace {
  public:
    using Listener = std::function<void(const TraceEvent&)>;

    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Frame number and game time stamped on the events that follow.
    void SetStamp(std::int64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }
    /// Writes every event to `path` ("-" for standard output). Fails when it cannot open.
    Status OpenOutput(const std::string& path);
    /// Flushes and closes the output; fails with the reason when any of it was not written.
    Status CloseOutput();
    /// Hands what the output's buffer holds to the system, so that a process killed later still
    /// leaves the events written so far; a failure shows in outputError.
    void Flush();
    /// Empty until a write to the output fails; then why, naming the output.
    const std::string& outputError() const { return outputError_; }
    void SetVerbose(bool verbose) { verbose_ = verbose; }
    /// Returns an id for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);

    /// True when anything would see an event; callers may skip building costly fields.
    bool Wanted() const { return out_ != nullptr || !listeners_.empty(); }
    void Emit(std::string kind, std::vector<TraceField> fields);
    /// A log line: to the trace, and to the log writer when verbose.
    void Log(std::string_view text);
    /// A log line a person must see: to the trace, and to standard error even when not verbose.
    void Warn(std::string_view text);

    /// The process log (what gh::Log writes to): the first trace adopted, until it is released.
    static void AdoptAsProcessLog(Trace& trace);
    static void ReleaseProcessLog(Trace& trace);

  private:
    std::int64_t frame_ = 0;
    double time_ = 0;
    void FailOutput();

    std::FILE* out_ = nullptr;
    bool ownsOut_ = false;
    std::string outputName_;
    std::string outputError_;
    bool verbose_ = false;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

/// Writes a log line to the process log (the log writer when there is none).
void Log(std::string_view text);
/// Writes a log line to the process log and, whatever its settings, to standard error.
void Warn(std::string_view text);

/// Where log lines that leave the process go (a verbose trace's, and gh::Log's when there is no
/// process log): standard error unless set, e.g. to the system log where standard error is dropped.
using LogWriter = void (*)(std::string_view line);
void SetLogWriter(LogWriter writer);

} // namespace gh
