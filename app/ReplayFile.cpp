#include "app/ReplayFile.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include "app/InputText.h"
#include "common/Fighters.h"
#include "platform/core/AtomicFile.h"

namespace {

constexpr std::string_view kMagic = "grimhollow-replay";
constexpr std::uintmax_t kMaxReplayBytes = 4u << 20;
constexpr char kCheckAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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

bool NeedsEscape(unsigned char c) {
    return c <= ' ' || c == '%' || c == ',' || c == ':' || c == '=' || c == 127;
}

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

std::string Number(float value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

template <class T> bool ParseWhole(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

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

std::string InputWords(const ReplayFrame& f) {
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
    return out;
}

std::optional<ReplayFrame> ParseRunWords(const std::vector<std::string_view>& words) {
    ReplayFrame f;
    if (!ParseWhole(words[2], f.seconds) || !(f.seconds > 0)) return std::nullopt;
    for (std::size_t i = 3; i < words.size(); ++i) {
        const std::string_view w = words[i];
        if (w.size() < 3 || w[1] != '=') return std::nullopt;
        for (std::string_view item : Split(w.substr(2), ',')) {
            const std::size_t colon = item.find(':');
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
            default:
                return std::nullopt;
            }
        }
    }
    return f;
}

} // namespace

std::string EncodeReplay(const ReplayFile& r) {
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
    line({kMagic, std::to_string(ReplayFile::kVersion)});
    line({"seed", std::to_string(r.seed)});
    line({"fps", std::to_string(r.fps)});
    line({"scene", Escape(r.scene)});
    if (r.character) line({"character", std::to_string(*r.character)});
    if (!r.adsSetting.empty()) line({"ads", Escape(r.adsSetting)});
    if (r.devKeys) line({"dev-keys", "1"});
    for (const auto& [key, value] : r.settings) {
        if (const auto* number = std::get_if<std::int64_t>(&value))
            line({"setting", "int", Escape(key), std::to_string(*number)});
        else if (const auto* text = std::get_if<std::string>(&value))
            line({"setting", "text", Escape(key), Escape(*text)});
    }
    for (std::size_t i = 0; i < r.frames.size();) {
        std::size_t n = 1;
        while (i + n < r.frames.size() && r.frames[i + n] == r.frames[i])
            ++n;
        out.append("run ").append(std::to_string(n)).append(" ").append(Number(r.frames[i].seconds));
        out.append(InputWords(r.frames[i])).append("\n");
        i += n;
    }
    line({"check", r.frameChecks});
    out.append("digest");
    for (std::uint32_t d : r.digests)
        out.append(" ").append(Hex(d));
    out.append("\n");
    const std::string seal = Hex(Fnv32(out));
    line({"end", seal});
    return out;
}

gh::Result<ReplayFile> DecodeReplay(std::string_view text) {
    const auto fail = [](const std::string& why) { return gh::Status::Fail("not a replay to play: " + why); };
    if (!text.starts_with(kMagic) || text.size() <= kMagic.size() || text[kMagic.size()] != ' ')
        return gh::Status::Fail("not a replay to play: it is not a grimhollow replay");
    const std::size_t firstEnd = text.find('\n');
    int version = 0;
    if (firstEnd == std::string_view::npos ||
        !ParseWhole(text.substr(kMagic.size() + 1, firstEnd - kMagic.size() - 1), version) || version < 1)
        return fail("its header is damaged");
    if (version > ReplayFile::kVersion)
        return gh::Status::Fail("this replay was made by a newer version of the game (replay format " +
                                std::to_string(version) + "; this game plays format " +
                                std::to_string(ReplayFile::kVersion) + " and older)");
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
        } else if (key == "setting") {
            std::optional<std::string> name = words.size() == 4 ? Unescape(words[2]) : std::nullopt;
            std::int64_t number = 0;
            if (!name) {
                ok = false;
            } else if (words[1] == "int" && ParseWhole(words[3], number)) {
                r.settings.emplace_back(*name, number);
            } else if (auto value = Unescape(words[3]); words[1] == "text" && value) {
                r.settings.emplace_back(*name, *value);
            } else {
                ok = false;
            }
        } else if (key == "run") {
            std::size_t n = 0;
            std::optional<ReplayFrame> f;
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
    const std::size_t blocks = (r.frames.size() + ReplayFile::kDigestFrames - 1) / ReplayFile::kDigestFrames;
    if (!haveScene || !haveChecks || !haveDigests || r.frameChecks.size() != r.frames.size() ||
        r.digests.size() != blocks)
        return fail("its parts do not agree (frames, checks and digests)");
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

void TraceDigest::Add(const gh::TraceEvent& event) {
    // What drives a run and what it writes out say so in log lines that belong to the run, not
    // to the game: the autoplayer, the window, screenshots, a signal.
    static constexpr std::string_view kDriverLines[] = {"autoplay: ", "window: ", "screenshot of frame ",
                                                        "interrupted by "};
    if (event.kind == "log")
        if (const auto* text = event.Find("text"); text && std::holds_alternative<std::string>(*text))
            for (std::string_view prefix : kDriverLines)
                if (std::get<std::string>(*text).starts_with(prefix)) return;
    gh::TraceEvent plain = event;
    plain.frame = 0;
    plain.time = 0;
    std::string line = plain.ToJson();
    line += '\n';
    for (char c : line)
        frame_ = (frame_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
}

void TraceDigest::EndFrame() {
    checks_ += kCheckAlphabet[(frame_ ^ (frame_ >> 32)) & 63];
    for (int shift = 0; shift < 64; shift += 8)
        block_ = (block_ ^ static_cast<std::uint32_t>((frame_ >> shift) & 0xff)) * 16777619u;
    frame_ = kOffset;
    if (++framesInBlock_ == ReplayFile::kDigestFrames) {
        digests_.push_back(block_);
        block_ = 2166136261u;
        framesInBlock_ = 0;
    }
}

void TraceDigest::Finish() {
    if (framesInBlock_ == 0) return;
    digests_.push_back(block_);
    block_ = 2166136261u;
    framesInBlock_ = 0;
}

std::optional<std::string> FirstDifference(const ReplayFile& recorded, const TraceDigest& replayed) {
    const std::string& checks = replayed.frameChecks();
    const std::size_t frames = std::min(checks.size(), recorded.frameChecks.size());
    const std::size_t block = ReplayFile::kDigestFrames;
    for (std::size_t b = 0; b * block < frames; ++b) {
        const bool blockAlike = b < recorded.digests.size() && b < replayed.digests().size() &&
                                recorded.digests[b] == replayed.digests()[b];
        if (blockAlike) continue;
        const std::size_t last = std::min(frames, (b + 1) * block);
        for (std::size_t f = b * block; f < last; ++f)
            if (checks[f] != recorded.frameChecks[f])
                return "the trace differs from the recorded one at frame " + std::to_string(f + 1);
        return "the trace differs from the recorded one in frames " + std::to_string(b * block + 1) + "-" +
               std::to_string(last);
    }
    if (checks.size() != recorded.frameChecks.size())
        return "the replay ran " + std::to_string(checks.size()) + " frames of the recorded " +
               std::to_string(recorded.frameChecks.size());
    return std::nullopt;
}
