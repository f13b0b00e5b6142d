#include "platform/core/Trace.h"

#include <cmath>

namespace gh {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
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

const TraceValue* TraceEvent::Find(std::string_view key) const {
    for (auto& f : fields)
        if (f.key == key) return &f.value;
    return nullptr;
}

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
    out_ = nullptr;
    ownsOut_ = false;
    if (path == "-") {
        out_ = stdout;
        return Status::Ok();
    }
    out_ = std::fopen(path.c_str(), "w");
    if (!out_) return Status::Fail("cannot write the trace file '" + path + "'");
    ownsOut_ = true;
    return Status::Ok();
}

int Trace::AddListener(Listener listener) {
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
    if (out_) {
        std::string line = ev.ToJson();
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out_);
    }
    // A listener may add or remove listeners; iterate over a snapshot.
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
        fn(ev);
}

void Trace::Log(std::string_view text) {
    if (verbose_) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    Emit("log", {{"text", std::string(text)}});
}

namespace {
Trace* g_processLog = nullptr;
} // namespace

void Trace::AdoptAsProcessLog(Trace& trace) {
    if (!g_processLog) g_processLog = &trace;
}

void Trace::ReleaseProcessLog(Trace& trace) {
    if (g_processLog == &trace) g_processLog = nullptr;
}

void Log(std::string_view text) {
    if (g_processLog) {
        g_processLog->Log(text);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
}

} // namespace gh
