/*
 * Turns events into JSON Lines and decides where log lines go. Emit stamps an event with the
 * current frame and time, appends it to the output if there is one, then passes it to the
 * listeners. Log and Warn feed the same path as events of kind "log", and the free functions of
 * those names reach it through the adopted trace. The first output error is latched: it stops
 * further writing while listeners go on receiving events, and CloseOutput returns it.
 */
#include "platform/core/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/core/Utf8.h"

namespace gh {

namespace {

// JSON string text. Bytes that are not UTF-8 (a path or a stored string may hold any) become
// U+FFFD, so that every trace line is valid UTF-8 whatever the game was given.
void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\\ufffd";
            } else {
                out.append(text.substr(i, length));
                // The loop's own ++i adds the last one: a 3-byte sequence at 4 moves i to 6, then
                // 7.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// JSON has no NaN or infinity, hence null. Nine significant digits are enough to tell any two
// floats apart, though not any two doubles.
std::string NumberText(double d) {
    if (!std::isfinite(d)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}

} // namespace

std::string TraceValueJson(const TraceValue& v) {
    struct Visitor {
        std::string operator()(std::nullptr_t) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return NumberText(d); }
        std::string operator()(const std::string& s) const {
            std::string out;
            AppendEscaped(out, s);
            return out;
        }
    };
    return std::visit(Visitor{}, v);
}

// With duplicate keys the first wins. The pointer goes into fields, so it lasts only while they
// are unchanged.
const TraceValue* TraceEvent::Find(std::string_view key) const {
    for (auto& f : fields)
        if (f.key == key) return &f.value;
    return nullptr;
}

// Strings come back without quotes or escapes, and a missing field reads the same as an empty
// string. A double 2.0 gives "2", just like the integer 2.
std::string TraceEvent::FieldText(std::string_view key) const {
    const TraceValue* v = Find(key);
    if (!v) return {};
    if (auto* s = std::get_if<std::string>(v)) return *s;
    return TraceValueJson(*v);
}

std::string TraceEvent::ToJson() const {
    std::string out = "{\"f\":" + std::to_string(frame) + ",\"t\":" + NumberText(time) + ",\"ev\":";
    AppendEscaped(out, kind);
    for (auto& f : fields) {
        out += ',';
        AppendEscaped(out, f.key);
        out += ':';
        out += TraceValueJson(f.value);
    }
    out += '}';
    return out;
}

Trace::~Trace() {
    if (ownsOut_ && out_) std::fclose(out_);
}

Status Trace::OpenOutput(const std::string& path) {
    if (ownsOut_ && out_) std::fclose(out_);
    // Reset before opening, so a failed open leaves no output rather than a closed handle.
    out_ = nullptr;
    ownsOut_ = false;
    outputError_.clear();
    if (path == "-") {
        out_ = stdout;
        outputName_ = "standard output";
        return Status::Ok();
    }
    outputName_ = "the trace file " + TraceValueJson(path);
    out_ = std::fopen(path.c_str(), "w");
    if (!out_) return Status::Fail("cannot write " + outputName_ + ": " + std::strerror(errno));
    ownsOut_ = true;
    return Status::Ok();
}

// Reads errno, so call it straight after the failing operation. Later failures keep the first
// reason.
void Trace::FailOutput() {
    if (outputError_.empty()) outputError_ = "cannot write " + outputName_ + ": " + std::strerror(errno);
}

Status Trace::CloseOutput() {
    if (out_) {
        // Keeps a stale errno from an unrelated call out of the reason.
        errno = 0;
        if (std::fflush(out_) != 0 || std::ferror(out_)) FailOutput();
        // Closing can fail even after a good flush. Standard output is flushed but left open.
        if (ownsOut_ && std::fclose(out_) != 0) FailOutput();
        out_ = nullptr;
        ownsOut_ = false;
    }
    return outputError_.empty() ? Status::Ok() : Status::Fail(outputError_);
}

void Trace::Flush() {
    if (out_ && outputError_.empty() && std::fflush(out_) != 0) FailOutput();
}

int Trace::AddListener(Listener listener) {
    // Ids are not reused, so removing an old one cannot hit a newer listener.
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Trace::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void Trace::Emit(std::string kind, std::vector<TraceField> fields) {
    if (!Wanted()) return;
    TraceEvent ev{frame_, time_, std::move(kind), std::move(fields)};
    if (out_ && outputError_.empty()) {
        std::string line = ev.ToJson();
        line += '\n';
        // The write is buffered, so a full disk may show only at a later write, Flush or
        // CloseOutput.
        if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) FailOutput();
    }
    // A listener may add or remove listeners; iterate over a snapshot.
    auto snapshot = listeners_;
    // A listener removed during this loop still gets this event; one added first sees the next.
    for (auto& [id, fn] : snapshot)
        fn(ev);
}

namespace {

void WriteToStandardError(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogWriter g_logWriter = WriteToStandardError;

} // namespace

void SetLogWriter(LogWriter writer) {
    g_logWriter = writer ? writer : WriteToStandardError;
}

void Trace::Log(std::string_view text) {
    if (verbose_) g_logWriter(text);
    Emit("log", {{"text", std::string(text)}});
}

void Trace::Warn(std::string_view text) {
    // When verbose, Log already sends the line to the log writer, so printing here too would show
    // it twice.
    if (!verbose_) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    Log(text);
}

namespace {
// Not owned: an adopted trace must be released before it is destroyed.
Trace* g_processLog = nullptr;
} // namespace

void Trace::AdoptAsProcessLog(Trace& trace) {
    if (!g_processLog) g_processLog = &trace;
}

void Trace::ReleaseProcessLog(Trace& trace) {
    // Releasing a trace that was not the adopted one changes nothing.
    if (g_processLog == &trace) g_processLog = nullptr;
}

void Log(std::string_view text) {
    if (g_processLog) {
        g_processLog->Log(text);
    } else {
        g_logWriter(text);
    }
}

void Warn(std::string_view text) {
    if (g_processLog)
        g_processLog->Warn(text);
    else
        Log(text);
}

} // namespace gh
