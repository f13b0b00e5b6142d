// The headless runner's script: one command a line, '#' starts a comment. Parsed whole before
// the first frame, so a bad line stops the run before anything happens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FieldMatch {
    std::string key;
    std::string value;
};

struct ScriptCommand {
    enum class Kind { Frames, Seconds, Until, Press, Touch, Axis, Key, Ads, Quit };
    Kind kind = Kind::Frames;
    int line = 0;
    std::int64_t count = 0; // frames, within, hold frames
    double seconds = 0;     // seconds; axis value
    std::string name;       // until kind, path, button, axis, key, ads role
    std::string value;      // ads state / video result
    std::vector<FieldMatch> fields;
    int keyCode = 0;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

/// Parses a script text. On a line that does not parse returns nullopt with `error` naming the line.
std::optional<Script> ParseScript(const std::string& text, const std::string& sourceName, std::string& error);

/// Splits a line into words; double quotes group words with spaces (quotes removed).
/// Returns false on an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words);
