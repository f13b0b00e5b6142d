#include "app/Script.h"

#include <charconv>
#include <sstream>

#include "platform/core/Input.h"

namespace {

template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseKey(const std::string& word, int& code) {
    if (word == "Escape") {
        code = gh::KeyCode::Escape;
        return true;
    }
    if (word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0]))) {
        code = gh::KeyCode::Letter(word[0]);
        return true;
    }
    return false;
}

bool IsRole(const std::string& role) {
    for (const char* r : {"VideoNetwork", "KeyedNetwork", "AdUnitNetwork", "PlacementNetwork",
                          "LocationNetwork", "AutoNetwork"})
        if (role == r) return true;
    return false;
}

// Parses one non-empty line's words into a command; returns an error text or empty.
std::string ParseCommand(const std::vector<std::string>& w, ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    const std::string& verb = w[0];
    auto optionalCount = [&](std::size_t at, std::int64_t fallback) -> bool {
        c.count = fallback;
        if (w.size() <= at) return true;
        return w.size() == at + 1 && ParseNumber(w[at], c.count) && c.count >= 1;
    };
    if (verb == "frames") {
        c.kind = Kind::Frames;
        if (w.size() != 2 || !ParseNumber(w[1], c.count) || c.count < 0)
            return "frames takes a number of frames";
    } else if (verb == "seconds") {
        c.kind = Kind::Seconds;
        if (w.size() != 2 || !ParseNumber(w[1], c.seconds) || c.seconds < 0) return "seconds takes a number";
    } else if (verb == "until") {
        c.kind = Kind::Until;
        if (w.size() < 2) return "until takes an event kind";
        c.name = w[1];
        c.count = 36000;
        for (std::size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "within") {
                if (i + 2 != w.size() || !ParseNumber(w[i + 1], c.count) || c.count < 1)
                    return "within takes a number of frames and ends the line";
                break;
            }
            auto eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) return "expected FIELD=VALUE, got '" + w[i] + "'";
            c.fields.push_back({w[i].substr(0, eq), w[i].substr(eq + 1)});
        }
    } else if (verb == "press") {
        c.kind = Kind::Press;
        if (w.size() != 2) return "press takes one button path";
        c.name = w[1];
    } else if (verb == "touch") {
        c.kind = Kind::Touch;
        if (w.size() < 2 || !optionalCount(2, 1))
            return "touch takes a button name and an optional frame count";
        c.name = w[1];
    } else if (verb == "axis") {
        c.kind = Kind::Axis;
        if (w.size() < 3 || !ParseNumber(w[2], c.seconds) || c.seconds < -1 || c.seconds > 1 ||
            !optionalCount(3, 1))
            return "axis takes a name, a value from -1 to 1 and an optional frame count";
        c.name = w[1];
    } else if (verb == "key") {
        c.kind = Kind::Key;
        if (w.size() < 2 || !ParseKey(w[1], c.keyCode) || !optionalCount(2, 1))
            return "key takes a letter or Escape and an optional frame count";
        c.name = w[1];
    } else if (verb == "ads") {
        c.kind = Kind::Ads;
        if (w.size() < 3 || !IsRole(w[1])) return "ads takes a network role and a state";
        c.name = w[1];
        if (w[2] == "result") {
            if (c.name != "VideoNetwork" || w.size() != 4 ||
                (w[3] != "Finished" && w[3] != "Skipped" && w[3] != "Failed"))
                return "ads VideoNetwork result takes Finished, Skipped or Failed";
            c.value = "result " + w[3];
        } else {
            if (w.size() != 3 || (w[2] != "ready" && w[2] != "empty" && w[2] != "fail"))
                return "ads state is ready, empty or fail";
            c.value = w[2];
        }
    } else if (verb == "quit") {
        c.kind = Kind::Quit;
        if (w.size() != 1) return "quit takes nothing";
    } else {
        return "unknown command '" + verb + "'";
    }
    return {};
}

} // namespace

bool SplitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::string current;
    bool inWord = false, quoted = false;
    for (char ch : line) {
        if (quoted) {
            if (ch == '"') {
                quoted = false;
            } else {
                current += ch;
            }
        } else if (ch == '"') {
            quoted = true;
            inWord = true;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            if (inWord) words.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += ch;
            inWord = true;
        }
    }
    if (quoted) return false;
    if (inWord) words.push_back(current);
    return true;
}

std::optional<Script> ParseScript(const std::string& text, const std::string& sourceName,
                                  std::string& error) {
    Script script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A '#' outside quotes starts a comment.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line.resize(i);
                break;
            }
        }
        std::vector<std::string> words;
        std::string why;
        ScriptCommand command;
        command.line = number;
        if (!SplitWords(line, words)) {
            why = "unterminated quote";
        } else if (words.empty()) {
            continue;
        } else {
            why = ParseCommand(words, command);
        }
        if (!why.empty()) {
            error = sourceName + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}
