// The headless runner's script: one command a line, '#' starts a comment. Parsed whole before
// the first frame, so a bad line stops the run before anything happens.
//
//   ReadScriptFile  - the text of a script file: a regular file of at most kMaxScriptBytes
//   ParseScript     - the commands of a script text
//   SplitWords      - a line's words, double quotes grouping words with spaces
//
// Lines end with LF, CRLF or a lone CR, and a UTF-8 byte-order mark in front is skipped, so a
// script saved by any editor reads the same. The parsed form keeps the words it needs in one block
// of its own and the commands small, so that it costs a small multiple of the text (Footprint);
// commands after the first `quit` are checked but not kept, since they can never run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Status.h"

/// The largest script file read: far beyond any hand-written or generated test script, and small
/// enough that its parsed form fits easily in memory.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;

struct FieldMatch {
    std::string_view key;
    std::string_view value;
};

struct ScriptCommand {
    enum class Kind : std::uint8_t { Frames, Seconds, Until, Press, Touch, Axis, Key, Ads, Quit };
    Kind kind = Kind::Frames;
    int line = 0;
    int keyCode = 0;
    std::uint32_t firstField = 0; // `until` fields: Script::FieldsOf
    std::uint32_t fieldCount = 0;
    std::int64_t count = 0; // frames, within, hold frames
    double seconds = 0;     // seconds; axis value
    std::string_view name;  // until kind, path, button, axis, key, ads role
    std::string_view value; // ads state / video result
};

/// The commands in order. The views of the commands point into the script's own word block, so a
/// script moves but is never copied.
class Script {
  public:
    Script() = default;
    Script(Script&&) = default;
    Script& operator=(Script&&) = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    std::vector<ScriptCommand> commands;

    std::span<const FieldMatch> FieldsOf(const ScriptCommand& c) const {
        return std::span(fields_).subspan(c.firstField, c.fieldCount);
    }
    /// The bytes the parsed form holds on the heap and in itself.
    std::size_t Footprint() const;

  private:
    friend gh::Result<Script> ParseScript(std::string_view text, std::string_view sourceName);
    std::vector<char> words_; // reserved once, never reallocated: the commands' views point in
    std::vector<FieldMatch> fields_;
};

/// The text of the script file at `path`. Fails with a message naming the file when it is not a
/// regular file (a directory, a device, a FIFO), is larger than kMaxScriptBytes, or cannot be read.
gh::Result<std::string> ReadScriptFile(const std::string& path);

/// Parses a script text; a line that does not parse fails with a message naming the line.
gh::Result<Script> ParseScript(std::string_view text, std::string_view sourceName);

/// Splits a line into words; double quotes group words with spaces (quotes removed).
/// Returns false on an unterminated quote.
bool SplitWords(std::string_view line, std::vector<std::string>& words);
