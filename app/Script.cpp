/*
 * Turns script text into a compact list of commands, refusing the whole script at the first bad
 * line. ReadScriptFile fetches the bytes under a size limit. ParseScript then takes one line at a
 * time from NextLine, cuts its comment, splits it with SplitWords and lets ParseCommand check the
 * words by the verb in front. Kept words are copied into one block reserved up front, and commands
 * and fields hold views into it, so that block must not reallocate while the script lives. The
 * fields of all `until` commands share one array, where each command has a start and a count.
 */
#include "app/Script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/InputText.h"
#include "common/GameNames.h"
#include "platform/core/Input.h"

namespace {

// Case matters for Escape but either case of a single letter is accepted. On failure `code` is
// left as it was.
bool ParseKey(const std::string& word, int& code) {
    if (word == "Escape") {
        code = gh::KeyCode::Escape;
        return true;
    }
    // The cast is needed because isalpha is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0]))) {
        code = gh::KeyCode::Letter(word[0]);
        return true;
    }
    return false;
}

/// The touch-control kit's axes and buttons: a name outside them would be held and never read.
constexpr const char* kAxes[] = {Controls::Horizontal, Controls::Vertical};
constexpr const char* kButtons[] = {Controls::Defend, Controls::Slash, Controls::Launcher,
                                    Controls::Kick,   Controls::Fire1, Controls::Jump};

// The array's length is deduced, so a list can grow without a count to keep in step. Comparing
// through std::string compares the text, not the pointers.
template <std::size_t N> bool OneOf(const std::string& word, const char* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [&](const char* name) { return word == name; });
}

/// "A, B or C".
template <std::size_t N> std::string Listed(const char* const (&names)[N]) {
    // The separator goes in front of each name: nothing before the first and " or " before the
    // last, so two names give "A or B" and a single one stands alone.
    std::string list;
    for (std::size_t i = 0; i < N; ++i)
        list += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + names[i];
    return list;
}

bool IsRole(const std::string& role) {
    for (const char* r : {"VideoNetwork", "KeyedNetwork", "AdUnitNetwork", "PlacementNetwork",
                          "LocationNetwork", "AutoNetwork"})
        if (role == r) return true;
    return false;
}

// Parses one non-empty line's words into a command; a failure says what the line should be. `keep`
// copies a word into the script's word block and returns the view the command holds.
template <class Keep, class AddField>
gh::Status ParseCommand(const std::vector<std::string>& w, ScriptCommand& c, Keep keep, AddField addField) {
    using Kind = ScriptCommand::Kind;
    // Needs at least one word, which ParseScript ensures by skipping lines without any.
    const std::string& verb = w[0];
    // Reads a count that may be left out but must be the last word. For `touch NAME 5` with `at`
    // 2, the size is 3 and the count 5; without the number the fallback stands. Zero, a negative
    // count or a further word fails.
    auto optionalCount = [&](std::size_t at, std::int64_t fallback) -> bool {
        c.count = fallback;
        if (w.size() <= at) return true;
        return w.size() == at + 1 && ParseNumber(w[at], c.count) && c.count >= 1;
    };
    if (verb == "frames") {
        c.kind = Kind::Frames;
        if (w.size() != 2 || !ParseNumber(w[1], c.count) || c.count < 0)
            return gh::Status::Fail("frames takes a number of frames");
    } else if (verb == "seconds") {
        c.kind = Kind::Seconds;
        if (w.size() != 2 || !ParseNumber(w[1], c.seconds) || c.seconds < 0)
            return gh::Status::Fail("seconds takes a number");
    } else if (verb == "until") {
        c.kind = Kind::Until;
        if (w.size() < 2) return gh::Status::Fail("until takes an event kind");
        c.name = keep(w[1]);
        // The limit when the line has no `within`; ParseNumber overwrites it when there is one.
        c.count = 36000;
        for (std::size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "within") {
                // `within` must be the last word but one. In `until KIND a=1 within 100` it is at
                // index 3 of 5 words, and 3 + 2 is 5.
                if (i + 2 != w.size() || !ParseNumber(w[i + 1], c.count) || c.count < 1)
                    return gh::Status::Fail("within takes a number of frames and ends the line");
                break;
            }
            // Splits at the first '=', so `a=b=c` is the key `a` with the value `b=c`. An empty
            // value is allowed, an empty key is not.
            auto eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0)
                return gh::Status::Fail("expected FIELD=VALUE, got " + QuoteInput(w[i]));
            addField(keep(std::string_view(w[i]).substr(0, eq)), keep(std::string_view(w[i]).substr(eq + 1)));
        }
    } else if (verb == "press") {
        c.kind = Kind::Press;
        if (w.size() != 2) return gh::Status::Fail("press takes one button path");
        c.name = keep(w[1]);
    } else if (verb == "touch") {
        c.kind = Kind::Touch;
        if (w.size() < 2 || !optionalCount(2, 1))
            return gh::Status::Fail("touch takes a button name and an optional frame count");
        if (!OneOf(w[1], kButtons))
            return gh::Status::Fail("touch takes " + Listed(kButtons) + ", got " + QuoteInput(w[1]));
        c.name = keep(w[1]);
    } else if (verb == "axis") {
        c.kind = Kind::Axis;
        // The size test comes first because it guards w[2]. The value is stored in `seconds` and
        // the hold in `count`, so `axis NAME 0.5 10` gives 0.5 and 10.
        if (w.size() < 3 || !ParseNumber(w[2], c.seconds) || c.seconds < -1 || c.seconds > 1 ||
            !optionalCount(3, 1))
            return gh::Status::Fail("axis takes a name, a value from -1 to 1 and an optional frame count");
        if (!OneOf(w[1], kAxes))
            return gh::Status::Fail("axis takes " + Listed(kAxes) + ", got " + QuoteInput(w[1]));
        c.name = keep(w[1]);
    } else if (verb == "key") {
        c.kind = Kind::Key;
        if (w.size() < 2 || !ParseKey(w[1], c.keyCode) || !optionalCount(2, 1))
            return gh::Status::Fail("key takes a letter or Escape and an optional frame count");
        c.name = keep(w[1]);
    } else if (verb == "ads") {
        c.kind = Kind::Ads;
        if (w.size() < 3 || !IsRole(w[1])) return gh::Status::Fail("ads takes a network role and a state");
        c.name = keep(w[1]);
        if (w[2] == "result") {
            if (c.name != "VideoNetwork" || w.size() != 4 ||
                (w[3] != "Finished" && w[3] != "Skipped" && w[3] != "Failed"))
                return gh::Status::Fail("ads VideoNetwork result takes Finished, Skipped or Failed");
            // Joined into one value with a single space. The line had at least one blank between
            // these words too, so the result is no longer than its source and the reserved block
            // still suffices.
            c.value = keep("result " + w[3]);
        } else {
            if (w.size() != 3 || (w[2] != "ready" && w[2] != "empty" && w[2] != "fail"))
                return gh::Status::Fail("ads state is ready, empty or fail");
            c.value = keep(w[2]);
        }
    } else if (verb == "quit") {
        c.kind = Kind::Quit;
        if (w.size() != 1) return gh::Status::Fail("quit takes nothing");
    } else {
        return gh::Status::Fail("unknown command " + QuoteInput(verb));
    }
    return gh::Status::Ok();
}

/// The next line of `text` from `at`, without its ending; moves `at` past it. CRLF is one ending,
/// and so is a lone CR or LF.
std::string_view NextLine(std::string_view text, std::size_t& at) {
    // Without a further line ending find_first_of gives npos, which the minimum turns into the end
    // of the text, so a last line without an ending is still returned.
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end;
    if (at < text.size()) {
        // Steps over the CR of a CRLF pair here and over the LF below. For "a\r\nb" `at` goes from
        // 1 to 3, so the pair counts as one line and line numbers stay right.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        ++at;
    }
    return line;
}

} // namespace

gh::Result<std::string> ReadScriptFile(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string name = QuoteInput(path);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return gh::Status::Fail("cannot read the script " + name + ": " + ec.message());
    // Checked before opening: a FIFO would block the open, a device would never end.
    if (!fs::is_regular_file(status))
        return gh::Status::Fail("the script " + name + " is not a regular file");
    const auto tooLarge = [&] {
        return gh::Status::Fail("the script " + name + " is larger than " +
                                std::to_string(kMaxScriptBytes >> 20) + " MiB");
    };
    // An early refusal that spares the read. An error from file_size is passed over, because the
    // bounded read below enforces the limit anyway.
    if (const std::uintmax_t size = fs::file_size(path, ec); !ec && size > kMaxScriptBytes) return tooLarge();
    std::ifstream in(path, std::ios::binary);
    if (!in) return gh::Status::Fail("cannot read the script " + name);
    // Read to the limit and one byte beyond, whatever the size said: the file may be growing.
    std::string text;
    text.assign(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end of the file sets eof and fail but not bad, and is normal for a script below
    // the limit. The number of bytes really read comes from gcount.
    if (in.bad()) return gh::Status::Fail("cannot read the script " + name);
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) return tooLarge();
    // The buffer was made for the largest script, so this asks for the unused part of 16 MiB to be
    // given back.
    text.shrink_to_fit();
    return text;
}

// Quotes may open inside a word: `a" b"c` is the one word `a bc`. On an unterminated quote the
// words finished before it are left in `words`.
bool SplitWords(std::string_view line, std::vector<std::string>& words) {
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
            // Set by the quote itself, so that `""` yields an empty word instead of nothing.
            inWord = true;
        } else if (ch == ' ' || ch == '\t') {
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

// Counts capacities, not sizes, since reserved but unused room is memory held as well.
std::size_t Script::Footprint() const {
    return sizeof(Script) + commands.capacity() * sizeof(ScriptCommand) + words_.capacity() +
           fields_.capacity() * sizeof(FieldMatch);
}

gh::Result<Script> ParseScript(std::string_view text, std::string_view sourceName) {
    constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    // Left in place, the mark would become part of the first word and turn a valid verb into an
    // unknown command.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    Script script;
    // No word kept is longer than its place in the text, so the block never grows and the views
    // into it stay valid.
    script.words_.reserve(text.size());
    const auto keep = [&script](std::string_view word) {
        const std::size_t at = script.words_.size();
        script.words_.insert(script.words_.end(), word.begin(), word.end());
        return std::string_view(script.words_.data() + at, word.size());
    };
    bool quitSeen = false;
    std::vector<std::string> words;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::string_view line = NextLine(text, at);
        // Blank and comment lines are counted too, so the number in a message is the one an editor
        // shows.
        ++number;
        // A '#' outside quotes starts a comment.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // Toggles on the same character as SplitWords, so `press "a#b" # note` keeps the
            // quoted '#' and loses the note. With a quote left open the '#' stays, and SplitWords
            // then reports the quote.
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line = line.substr(0, i);
                break;
            }
        }
        // Where the word block ended before this line, so that a line after `quit` can be taken
        // back.
        const std::size_t wordsBefore = script.words_.size();
        ScriptCommand command;
        command.line = number;
        // The line's fields are appended from here on, side by side. If the first `until` has two
        // fields it gets start 0 and count 2, and the next one starts at 2.
        command.firstField = static_cast<std::uint32_t>(script.fields_.size());
        const auto addField = [&](std::string_view key, std::string_view value) {
            script.fields_.push_back({key, value});
            ++command.fieldCount;
        };
        gh::Status parsed = gh::Status::Ok();
        if (!SplitWords(line, words)) {
            parsed = gh::Status::Fail("unterminated quote");
        } else if (words.empty()) {
            continue;
        } else {
            parsed = ParseCommand(words, command, keep, addField);
        }
        if (!parsed)
            return gh::Status::Fail(EscapeInput(sourceName) + ":" + std::to_string(number) + ": " +
                                    parsed.reason());
        // The line has been checked by now, so its words and fields are dropped again. Shrinking a
        // vector with resize does not reallocate, so the views of earlier commands stay valid.
        if (quitSeen) {
            script.words_.resize(wordsBefore);
            script.fields_.resize(command.firstField);
            continue;
        }
        // Set after the test above, so the first `quit` itself is kept.
        quitSeen = command.kind == ScriptCommand::Kind::Quit;
        script.commands.push_back(command);
    }
    // The word block is left out on purpose: shrinking it could move it and leave the views in
    // commands and fields dangling.
    script.commands.shrink_to_fit();
    script.fields_.shrink_to_fit();
    // Moving a script hands over the vectors' heap blocks unchanged, so the views survive the
    // return.
    return script;
}
