/*
 * Turns a recorded run into sealed text and back, and compares a replayed run with the recorded
 * one. EncodeReplay lays out lines of space-separated words, seals them with a hash and, from
 * format 2 on, deflates what follows the header; DecodeReplay undoes this in reverse and hands
 * nothing back unless the parts agree. TraceDigest takes a frame's events through Add, closes the
 * frame with EndFrame and the last short block with Finish. FirstDifference then sets its checks
 * and digests against the file's.
 */
#include "app/ReplayFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include <zlib.h>

#include "app/InputText.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "common/ReplayTheatre.h"
#include "platform/core/AtomicFile.h"

namespace {

constexpr std::string_view kMagic = "grimhollow-replay";
constexpr std::uintmax_t kMaxReplayBytes = 4u << 20;
// What a file may inflate to: far more than any run's text, far less than a deflate bomb's.
constexpr std::size_t kMaxReplayText = 64u << 20;
// Has 64 characters, so the six bits EndFrame keeps of a frame's hash index it exactly. None is a
// space or newline, which lets the checks stand as one word.
constexpr char kCheckAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 32-bit FNV-1a. The cast keeps bytes above 127 from being sign-extended where char is signed,
// which would change the hash. Files store the result as their seal, so another function here
// would make existing replays unreadable.
std::uint32_t Fnv32(std::string_view bytes, std::uint32_t hash = 2166136261u) {
    for (char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

std::string Hex(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// These have a meaning in the format: space and newline part words and lines, comma parts items,
// colon parts fields, = follows a key and % starts an escape. Bytes from 128 up pass unescaped.
bool NeedsEscape(unsigned char c) {
    return c <= ' ' || c == '%' || c == ',' || c == ':' || c == '=' || c == 127;
}

// "a b:c" becomes "a%20b%3Ac". Names and paths must pass through here before they are joined, or a
// separator inside one would split it.
std::string Escape(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!NeedsEscape(c)) {
            out += ch;
            continue;
        }
        char code[4];
        std::snprintf(code, sizeof code, "%%%02X", c);
        out += code;
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size()) return std::nullopt;
        if (std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr != text.data() + i + 3)
            return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

// to_chars gives the shortest text that reads back as the same value, whatever the locale, so
// times and axis values survive the file exactly.
template <class T> std::string Number(T value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

// The number must take up the whole text: "12x", " 12" and an empty text fail. value may be
// changed even so ("12x" leaves 12 in it), so look at the result first. For floating types "inf"
// and "nan" pass.
template <class T> bool ParseWhole(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// An empty text gives no parts, but empty parts beside a separator are kept: "a,,b" gives three
// and "a," two. A setting with an empty text value thus still has its four words. The views point
// into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    if (text.empty()) return parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

template <class Range, class Fn> std::string Join(const Range& items, Fn text) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ',';
        out += text(item);
    }
    return out;
}

// Each answer becomes a letter and a number. K gives a count and is followed by that many items of
// seven colon-separated fields, so one kept replay and a started watch read
// "K1,a.rep:X:Y:3:2:1:41.5,W1". E stores the number of the WatchEnd value, so reordering that enum
// would change what old files say.
std::string TheatreWord(const std::vector<TheatreAnswer>& answers) {
    // Appends rather than operator+ chains: g++ 12 gives a false -Wrestrict on those at -O3.
    std::vector<std::string> items;
    const auto item = [&](std::initializer_list<std::string_view> parts) {
        std::string text;
        for (std::string_view part : parts)
            text.append(part);
        items.push_back(std::move(text));
    };
    for (const TheatreAnswer& a : answers)
        switch (a.kind) {
        case TheatreAnswer::Kind::Kept:
            item({"K", std::to_string(a.kept.size())});
            for (const KeptReplay& k : a.kept)
                item({Escape(k.path), ":", Escape(k.fighter), ":", Escape(k.opponent), ":",
                      std::to_string(k.stage), ":", std::to_string(k.bout), ":", k.won ? "1" : "0", ":",
                      Number(k.seconds)});
            break;
        case TheatreAnswer::Kind::Watch:
            item({a.started ? "W1" : "W0"});
            break;
        case TheatreAnswer::Kind::Ended:
            item({"E", std::to_string(static_cast<int>(a.ended))});
            break;
        }
    return Join(items, [](const std::string& text) { return text; });
}

std::optional<std::vector<TheatreAnswer>> ParseTheatreWord(std::string_view word) {
    std::vector<TheatreAnswer> answers;
    const std::vector<std::string_view> items = Split(word, ',');
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view item = items[i];
        int n = 0;
        // Refusing negative numbers here keeps the cast to size_t below from wrapping to a huge
        // count.
        if (item.size() < 2 || !ParseWhole(item.substr(1), n) || n < 0) return std::nullopt;
        TheatreAnswer a;
        if (item[0] == 'W' && n <= 1) {
            a.kind = TheatreAnswer::Kind::Watch;
            a.started = n == 1;
        } else if (item[0] == 'E' && n <= static_cast<int>(WatchEnd::Failed)) {
            a.kind = TheatreAnswer::Kind::Ended;
            a.ended = static_cast<WatchEnd>(n);
        } else if (item[0] == 'K' && static_cast<std::size_t>(n) <= items.size() - i - 1) {
            // The test above made sure that n more items follow, so ++i stays in range. After a
            // leading "K2" in a word of four items three are left; two are used here and the outer
            // loop goes on with the last.
            for (int k = 0; k < n; ++k) {
                const std::vector<std::string_view> fields = Split(items[++i], ':');
                KeptReplay kept;
                int won = 0;
                std::optional<std::string> path, fighter, opponent;
                if (fields.size() != 7 || !(path = Unescape(fields[0])) || !(fighter = Unescape(fields[1])) ||
                    !(opponent = Unescape(fields[2])) || !ParseWhole(fields[3], kept.stage) ||
                    !ParseWhole(fields[4], kept.bout) || !ParseWhole(fields[5], won) || won < 0 || won > 1 ||
                    !ParseWhole(fields[6], kept.seconds))
                    return std::nullopt;
                kept.path = *path;
                kept.fighter = *fighter;
                kept.opponent = *opponent;
                kept.won = won == 1;
                a.kept.push_back(std::move(kept));
            }
        } else {
            return std::nullopt;
        }
        answers.push_back(std::move(a));
    }
    return answers;
}

std::string Deflate(std::string_view text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::bad_alloc(); // compress2 fails only when it runs out of memory
    out.resize(size);
    return out;
}

std::optional<std::string> Inflate(std::string_view bytes) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    int rc = Z_OK;
    while (rc == Z_OK) {
        char chunk[16384];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
        // Tested after each chunk, so out passes the limit by at most one chunk before this code
        // ends the loop and marks the result as not whole.
        if (out.size() > kMaxReplayText) rc = Z_DATA_ERROR;
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) break; // cut short
    }
    // Input left over behind the end of the stream counts as damage, as the seal does not cover
    // it.
    const bool whole = rc == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) return std::nullopt;
    return out;
}

// Builds the tail of a run line, such as " k=32,65 a=Horizontal:-1". Kinds of input that are empty
// add nothing. Case matters: k and b are for held keys and buttons, K and B for pressed ones.
std::string InputWords(const ReplayFrame& f, int version) {
    std::string out;
    const auto word = [&](char key, const std::string& value) {
        if (!value.empty()) out.append(" ").append(1, key).append("=").append(value);
    };
    const auto code = [](int c) { return std::to_string(c); };
    const auto name = [](const std::string& n) { return Escape(n); };
    word('k', Join(f.input.keysHeld, code));
    word('K', Join(f.input.keysPressed, code));
    word('a',
         Join(f.input.axes, [](const auto& axis) { return Escape(axis.first) + ":" + Number(axis.second); }));
    word('b', Join(f.input.buttonsHeld, name));
    word('B', Join(f.input.buttonsPressed, name));
    word('p', Join(f.presses, name));
    word('d', Join(f.advertCommands, [](const auto& c) { return Escape(c.first) + ":" + Escape(c.second); }));
    // Format 1 has no words for this and the next two, so writing it drops them without an error.
    if (version >= 2 && f.closedAdvert) word('o', "close");
    if (version >= 2 && f.loadSteps) word('l', std::to_string(*f.loadSteps));
    if (version >= 2) word('t', TheatreWord(f.theatre));
    return out;
}

// The caller must have made sure of three words: "run", the repeat count, which DecodeReplay
// reads, and the seconds. The seconds must be finite and not negative; the negated >= also catches
// NaN, which fails such a comparison.
std::optional<ReplayFrame> ParseRunWords(const std::vector<std::string_view>& words) {
    ReplayFrame f;
    // A frame may be of no time at all (a window's frame shorter than its clock's step).
    if (!ParseWhole(words[2], f.seconds) || !(f.seconds >= 0) || !std::isfinite(f.seconds))
        return std::nullopt;
    for (std::size_t i = 3; i < words.size(); ++i) {
        const std::string_view w = words[i];
        if (w.size() < 3 || w[1] != '=') return std::nullopt;
        // The theatre word has a grammar of its own, which the general split below would misread.
        // A second one in the same frame is refused.
        if (w[0] == 't') {
            auto answers = ParseTheatreWord(w.substr(2));
            if (!answers || !f.theatre.empty()) return std::nullopt;
            f.theatre = std::move(*answers);
            continue;
        }
        for (std::string_view item : Split(w.substr(2), ',')) {
            const std::size_t colon = item.find(':');
            // "Horizontal:-1" gives "Horizontal" and "-1". Unescaping follows the cut, so a colon
            // within a name, written %3A, stays in it. Without a colon second is empty, which a
            // and d refuse and o requires.
            auto first = Unescape(item.substr(0, colon));
            auto second = colon == std::string_view::npos ? std::optional<std::string>()
                                                          : Unescape(item.substr(colon + 1));
            if (!first) return std::nullopt;
            int code = 0;
            float value = 0;
            switch (w[0]) {
            case 'k':
            case 'K':
                if (!ParseWhole(item, code)) return std::nullopt;
                (w[0] == 'k' ? f.input.keysHeld : f.input.keysPressed).insert(code);
                break;
            case 'a':
                if (!second || !ParseWhole(std::string_view(*second), value)) return std::nullopt;
                f.input.axes[*first] = value;
                break;
            case 'b':
                f.input.buttonsHeld.insert(*first);
                break;
            case 'B':
                f.input.buttonsPressed.insert(*first);
                break;
            case 'p':
                f.presses.push_back(*first);
                break;
            case 'd':
                if (!second) return std::nullopt;
                f.advertCommands.emplace_back(*first, *second);
                break;
            case 'o':
                if (*first != "close" || second) return std::nullopt;
                f.closedAdvert = true;
                break;
            case 'l': {
                std::size_t steps = 0;
                if (!ParseWhole(item, steps) || f.loadSteps) return std::nullopt;
                f.loadSteps = steps;
                break;
            }
            default:
                return std::nullopt;
            }
        }
    }
    return f;
}

} // namespace

std::string EncodeReplay(const ReplayFile& r, int version) {
    // Appends rather than operator+ chains: g++ 12 gives a false -Wrestrict on those at -O3.
    std::string out;
    const auto line = [&](std::initializer_list<std::string_view> words) {
        bool first = true;
        for (std::string_view w : words) {
            if (!first) out.append(" ");
            out.append(w);
            first = false;
        }
        out.append("\n");
    };
    // Stays outside the compressed part: DecodeReplay needs the version to know whether there is
    // one.
    line({kMagic, std::to_string(version)});
    const std::size_t bodyStart = out.size();
    line({"seed", std::to_string(r.seed)});
    line({"fps", std::to_string(r.fps)});
    line({"scene", Escape(r.scene)});
    if (r.character) line({"character", std::to_string(*r.character)});
    if (!r.adsSetting.empty()) line({"ads", Escape(r.adsSetting)});
    if (r.devKeys) line({"dev-keys", "1"});
    if (version >= 2 && r.window) line({"window", "1"});

    for (const auto& [key, value] : r.settings) {
        if (const auto* number = std::get_if<std::int64_t>(&value))
            line({"setting", "int", Escape(key), std::to_string(*number)});
        else if (const auto* text = std::get_if<std::string>(&value))
            line({"setting", "text", Escape(key), Escape(*text)});
    }
    for (std::size_t i = 0; i < r.frames.size();) {
        // Equal frames in a row share a line: three of 0.02 seconds with key 32 held become "run 3
        // 0.02 k=32". Only neighbours are merged, which keeps the order of the frames.
        std::size_t n = 1;
        while (i + n < r.frames.size() && r.frames[i + n] == r.frames[i])
            ++n;
        out.append("run ").append(std::to_string(n)).append(" ").append(Number(r.frames[i].seconds));
        out.append(InputWords(r.frames[i], version)).append("\n");
        i += n;
    }
    if (const auto& b = r.bout; version >= 2 && b)
        line({"bout", std::to_string(b->firstFrame), std::to_string(b->lastFrame), std::to_string(b->stage),
              std::to_string(b->number), b->won ? "1" : "0", Number(b->seconds), Escape(b->fighter),
              Escape(b->opponent)});
    line({"check", r.frameChecks});
    out.append("digest");
    for (std::uint32_t d : r.digests)
        out.append(" ").append(Hex(d));
    out.append("\n");
    // Covers everything so far, the header and the newline before the end line included, and is
    // taken before deflating. DecodeReplay must hash exactly the same span.
    const std::string seal = Hex(Fnv32(out));
    line({"end", seal});
    if (version < 2) return out;
    return out.substr(0, bodyStart) + Deflate(std::string_view(out).substr(bodyStart));
}

// Goes from coarse to fine: magic, version, unpacking, seal, single lines, agreement of the parts.
// No line is read before the seal matches, and a half-filled ReplayFile is not returned.
gh::Result<ReplayFile> DecodeReplay(std::string_view bytes) {
    const auto fail = [](const std::string& why) { return gh::Status::Fail("not a replay to play: " + why); };
    if (!bytes.starts_with(kMagic) || bytes.size() <= kMagic.size() || bytes[kMagic.size()] != ' ')
        return gh::Status::Fail("not a replay to play: it is not a grimhollow replay");
    // In "grimhollow-replay 2" and its newline the name takes 17 characters and firstEnd is 19, so
    // the version is the 19 - 17 - 1 = 1 character after the space.
    const std::size_t firstEnd = bytes.find('\n');
    int version = 0;
    if (firstEnd == std::string_view::npos ||
        !ParseWhole(bytes.substr(kMagic.size() + 1, firstEnd - kMagic.size() - 1), version) || version < 1)
        return fail("its header is damaged");
    if (version > ReplayFile::kVersion)
        return gh::Status::Fail("this replay was made by a newer version of the game (replay format " +
                                std::to_string(version) + "; this game plays format " +
                                std::to_string(ReplayFile::kVersion) + " and older)");
    std::string inflated;
    if (version >= 2) {
        auto body = Inflate(bytes.substr(firstEnd + 1));
        if (!body) return fail("it is damaged or cut short (its compressed text does not unpack)");
        // The header is put back in front because the seal covers it; firstEnd then holds for both
        // texts.
        inflated = std::string(bytes.substr(0, firstEnd + 1)) + *body;
    }
    const std::string_view text = version >= 2 ? std::string_view(inflated) : bytes;
    // The last line seals the rest: a file cut short or changed anywhere fails here.
    const std::size_t endAt = text.rfind("\nend ");
    if (endAt == std::string_view::npos || !text.ends_with("\n"))
        return fail("it is cut short (no end line)");
    std::uint32_t sealed = 0;
    const std::string_view sealText = text.substr(endAt + 5, text.size() - endAt - 6);
    if (sealText.size() != 8 ||
        std::from_chars(sealText.data(), sealText.data() + 8, sealed, 16).ptr != sealText.data() + 8)
        return fail("its end line is damaged");
    if (Fnv32(text.substr(0, endAt + 1)) != sealed) return fail("it is damaged (its check does not match)");

    ReplayFile r;
    bool haveChecks = false, haveDigests = false, haveScene = false;
    int lineNumber = 1;
    for (std::string_view line : Split(text.substr(firstEnd + 1, endAt - firstEnd - 1), '\n')) {
        ++lineNumber;
        const std::vector<std::string_view> words = Split(line, ' ');
        const std::string where = "line " + std::to_string(lineNumber) + " is damaged";
        if (words.empty()) return fail(where);
        const std::string_view key = words[0];
        auto one = [&]() -> std::optional<std::string> {
            if (words.size() != 2) return std::nullopt;
            return Unescape(words[1]);
        };
        bool ok = true;
        // Lines are known by their first word, not by their place. Of a repeated seed or scene the
        // last one counts, while run and setting lines add up.
        if (key == "seed") {
            ok = words.size() == 2 && ParseWhole(words[1], r.seed);
        } else if (key == "fps") {
            ok = words.size() == 2 && ParseWhole(words[1], r.fps) && r.fps >= 1 && r.fps <= 1000;
        } else if (key == "scene") {
            auto v = one();
            ok = v && !v->empty();
            if (ok) r.scene = *v, haveScene = true;
        } else if (key == "character") {
            int c = 0;
            ok = words.size() == 2 && ParseWhole(words[1], c) && IsFighter(c);
            r.character = c;
        } else if (key == "ads") {
            auto v = one();
            ok = v.has_value();
            if (ok) r.adsSetting = *v;
        } else if (key == "dev-keys") {
            ok = words.size() == 2 && words[1] == "1";
            r.devKeys = true;
        } else if (key == "window" && version >= 2) {
            ok = words.size() == 2 && words[1] == "1";
            r.window = true;

        } else if (key == "bout" && version >= 2) {
            // Frames count from 1 here. Whether lastFrame lies within the run is tested after the
            // loop, once all run lines are in. In a format 1 file a window or bout line falls
            // through to the last branch and is refused.
            ReplayBout b;
            int won = 0;
            double seconds = 0;
            std::optional<std::string> fighter, opponent;
            ok = words.size() == 9 && ParseWhole(words[1], b.firstFrame) &&
                 ParseWhole(words[2], b.lastFrame) && ParseWhole(words[3], b.stage) &&
                 ParseWhole(words[4], b.number) && ParseWhole(words[5], won) && (won == 0 || won == 1) &&
                 ParseWhole(words[6], seconds) && (fighter = Unescape(words[7])) &&
                 (opponent = Unescape(words[8])) && b.firstFrame >= 1 && b.firstFrame <= b.lastFrame;
            if (ok) {
                b.won = won == 1;
                b.seconds = seconds;
                b.fighter = *fighter;
                b.opponent = *opponent;
                r.bout = std::move(b);
            }
        } else if (key == "setting") {
            std::optional<std::string> name = words.size() == 4 ? Unescape(words[2]) : std::nullopt;
            std::optional<std::string> textValue =
                name && words[1] == "text" ? Unescape(words[3]) : std::nullopt;
            std::int64_t number = 0;
            if (name && words[1] == "int" && ParseWhole(words[3], number))
                r.settings.emplace_back(*name, number);
            else if (textValue)
                r.settings.emplace_back(*name, *textValue);
            else
                ok = false;
        } else if (key == "run") {
            std::size_t n = 0;
            std::optional<ReplayFrame> f;
            // The word count is tested first because ParseRunWords reads words[2] without a check
            // of its own.
            ok = words.size() >= 3 && ParseWhole(words[1], n) && n >= 1 && n <= kMaxReplayBytes * 1000 &&
                 (f = ParseRunWords(words));
            if (ok) r.frames.insert(r.frames.end(), n, *f);
        } else if (key == "check") {
            ok = words.size() <= 2;
            if (words.size() == 2) r.frameChecks = std::string(words[1]);
            haveChecks = true;
        } else if (key == "digest") {
            for (std::size_t i = 1; ok && i < words.size(); ++i) {
                std::uint32_t d = 0;
                ok = words[i].size() == 8 &&
                     std::from_chars(words[i].data(), words[i].data() + 8, d, 16).ptr == words[i].data() + 8;
                r.digests.push_back(d);
            }
            haveDigests = true;
        } else {
            ok = false;
        }
        if (!ok) return fail(where);
    }
    // Rounds up, as Finish gives a last short block its own digest: one frame past a full block
    // makes two blocks, and no frames make none.
    const std::size_t blocks = (r.frames.size() + ReplayFile::kDigestFrames - 1) / ReplayFile::kDigestFrames;
    // Seed and fps lines may be absent, which leaves ReplayFile's defaults; scene, check and
    // digest may not.
    if (!haveScene || !haveChecks || !haveDigests || r.frameChecks.size() != r.frames.size() ||
        r.digests.size() != blocks || (r.bout && r.bout->lastFrame > r.frames.size()))
        return fail("its parts do not agree (frames, checks, digests and the bout)");
    return r;
}

gh::Status WriteReplayFile(const std::string& path, const ReplayFile& replay) {
    const std::string text = EncodeReplay(replay);
    if (gh::Status written =
            gh::WriteFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        !written)
        return gh::Status::Fail("cannot write the replay " + QuoteInput(path) + ": " + written.reason());
    return gh::Status::Ok();
}

// Looks at kind and size before opening: opening a named pipe could wait for a writer, and a huge
// file would be read whole into memory.
gh::Result<ReplayFile> ReadReplayFile(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string name = QuoteInput(path);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return gh::Status::Fail("cannot read the replay " + name + ": " + ec.message());
    if (!fs::is_regular_file(status))
        return gh::Status::Fail("the replay " + name + " is not a regular file");
    if (const std::uintmax_t size = fs::file_size(path, ec); !ec && size > kMaxReplayBytes)
        return gh::Status::Fail("the replay " + name + " is too large to be one");
    std::ifstream in(path, std::ios::binary);
    if (!in) return gh::Status::Fail("cannot read the replay " + name);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return gh::Status::Fail("cannot read the replay " + name);
    auto replay = DecodeReplay(text);
    if (!replay) return gh::Status::Fail("the replay " + name + ": " + replay.reason());
    return replay;
}

// Hashes an event into the current frame unless it may differ between a recording and its replay
// although the game did the same. What is dropped here is not compared at all, so a new exception
// also hides real differences of its kind. The order of events counts.
void TraceDigest::Add(const gh::TraceEvent& event) {
    // What drives a run and what it writes out say so in log lines that belong to the run, not
    // to the game: the autoplayer, the window, screenshots, a signal.
    static constexpr std::string_view kDriverLines[] = {
        "autoplay: ", "screenshot of frame ", "interrupted by ",
        // The window's: its sound output, controllers, focus, memory, GL context and its warm-up.
        "window: ", "no sound output", "no game controllers: ", "game controller: ", "the window is ",
        "the system is short of memory", "the GL context was lost", "cannot draw after the device reset",
        "warm-up: "};
    if (event.kind == "log")
        if (const auto* text = event.Find("text"); text && std::holds_alternative<std::string>(*text)) {
            const std::string_view line = std::get<std::string>(*text);
            for (std::string_view prefix : kDriverLines)
                if (line.starts_with(prefix)) return;
            // Sounds are made only where someone hears them: a run in a window has them, a run
            // without one may not.
            if (line.starts_with("sound player ") && line.ends_with(" without a clip")) return;
        }
    // A kept file handed to the share sheet, and what a panel says of it, are the machine's: the
    // file may be elsewhere or gone where the replay plays.
    if (event.kind == "sharefile" || (event.kind == "share" && event.Find("file"))) return;
    if (event.kind == "log")
        if (const auto* text = event.Find("text"); text && std::holds_alternative<std::string>(*text))
            if (std::get<std::string>(*text).starts_with("Share: ")) return;
    // Drops the banner's root and what lies below it. The slash test spares names that merely
    // start alike: for a root "A", "A" and "A/B" go while "AB" stays.
    if (const auto* path = event.Find("path"); path && std::holds_alternative<std::string>(*path)) {
        const std::string_view p = std::get<std::string>(*path);
        // The banner over a replay watched in the game is no part of the recorded game.
        const std::string_view root = ReplayTheatre::kBannerRoot;
        if (p.starts_with(root) && (p.size() == root.size() || p[root.size()] == '/')) return;
        if (event.kind == "text" && p.ends_with(std::string("/") + ObjectNames::replayNote)) return;
    }
    // Frame and time are zeroed in a copy, so the hash depends on what happened and not on these
    // stamps. The frame still shows in the position of its check.
    gh::TraceEvent plain = event;
    plain.frame = 0;
    plain.time = 0;
    std::string line = plain.ToJson();
    line += '\n';
    for (char c : line)
        frame_ = (frame_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
}

// Must run once for each frame, with or without events, so that the check at index f belongs to
// frame f + 1.
void TraceDigest::EndFrame() {
    // Folds the upper half of the hash onto the lower and keeps six bits. Two different frames
    // share a character about once in 64; the block digest, which takes in the whole hash, can
    // tell those apart.
    checks_ += kCheckAlphabet[(frame_ ^ (frame_ >> 32)) & 63];
    // Feeds in the bytes from the lowest up by shifting, so the digest does not depend on the
    // machine's byte order.
    for (int shift = 0; shift < 64; shift += 8)
        block_ = (block_ ^ static_cast<std::uint32_t>((frame_ >> shift) & 0xff)) * 16777619u;
    frame_ = kOffset;
    if (++framesInBlock_ == ReplayFile::kDigestFrames) {
        digests_.push_back(block_);
        block_ = 2166136261u;
        framesInBlock_ = 0;
    }
}

// Call after the last EndFrame. It closes a short last block, without whose digest DecodeReplay
// would count one too few and refuse the file. After a full block, or when called again, nothing
// is pending and it does nothing.
void TraceDigest::Finish() {
    if (framesInBlock_ == 0) return;
    digests_.push_back(block_);
    block_ = 2166136261u;
    framesInBlock_ = 0;
}

// Gives nothing if the runs are alike, else a message about the first difference found. The
// replayed digest must be finished first, or a short last block would lack its digest and count as
// different.
std::optional<std::string> FirstDifference(const ReplayFile& recorded, const TraceDigest& replayed) {
    const std::string& checks = replayed.frameChecks();
    const std::size_t frames = std::min(checks.size(), recorded.frameChecks.size());
    const std::size_t block = ReplayFile::kDigestFrames;
    for (std::size_t b = 0; b * block < frames; ++b) {
        const bool blockAlike = b < recorded.digests.size() && b < replayed.digests().size() &&
                                recorded.digests[b] == replayed.digests()[b];
        if (blockAlike) continue;
        const std::size_t last = std::min(frames, (b + 1) * block);
        // Recorded frames marked kUnchecked are passed over. The + 1 gives frame numbers from 1,
        // like the bout's.
        for (std::size_t f = b * block; f < last; ++f)
            if (recorded.frameChecks[f] != ReplayFile::kUnchecked && checks[f] != recorded.frameChecks[f])
                return "the trace differs from the recorded one at frame " + std::to_string(f + 1);
        // The digests differ though no single check does, through a chance match or an unchecked
        // frame, so only the block can be named. For b = 1 that is block + 1 to 2 * block, or less
        // where the frames end.
        return "the trace differs from the recorded one in frames " + std::to_string(b * block + 1) + "-" +
               std::to_string(last);
    }
    // Reached only when the compared blocks were alike. A replay that stops inside a block is as a
    // rule reported above, by that block's frames.
    if (checks.size() != recorded.frameChecks.size())
        return "the replay ran " + std::to_string(checks.size()) + " frames of the recorded " +
               std::to_string(recorded.frameChecks.size());
    return std::nullopt;
}
