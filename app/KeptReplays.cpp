/*
 * Stores each bout under the next sequence number in one folder and deletes the oldest files
 * beyond the limits. The file names are the only index: a scan sorted by name gives the order of
 * age, which Keep uses to number and prune and List walks backwards. Trouble with keeping is
 * logged once per object, a file that cannot be listed once per name.
 */
#include "app/KeptReplays.h"

#include <algorithm>
#include <filesystem>

#include "app/InputText.h"
#include "platform/core/Trace.h"
#include "platform/services/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "bout-";
constexpr std::string_view kSuffix = ".grimreplay";
constexpr std::size_t kNumberDigits = 8;

/// The file's sequence number when the name is one this class writes.
std::optional<std::uint64_t> NumberOf(std::string_view name) {
    // The length must match exactly: "bout-00000012.grimreplay" is 5 + 8 + 11 = 24 characters and
    // gives 12. Names refused here are never listed, counted or removed.
    if (name.size() != kPrefix.size() + kNumberDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return std::nullopt;
    std::uint64_t n = 0;
    for (char c : name.substr(kPrefix.size(), kNumberDigits)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

std::string NameOf(std::uint64_t number) {
    std::string digits = std::to_string(number);
    // 12 becomes "00000012". The min stops the unsigned subtraction from wrapping when the number
    // has more than eight digits.
    digits.insert(0, kNumberDigits - std::min(kNumberDigits, digits.size()), '0');
    return std::string(kPrefix) + digits + std::string(kSuffix);
}

} // namespace

KeptReplays::KeptReplays(gh::SettingsStore& store)
    : KeptReplays(store.path().empty() ? std::string()
                                       : (fs::path(store.path()).parent_path() / kFolder).string(),
                  "the settings are kept in memory for this run") {}

KeptReplays::KeptReplays(std::string folder, std::string whyNone)
    : folder_(std::move(folder)), whyNone_(std::move(whyNone)) {}

void KeptReplays::SayOnce(const std::string& text) {
    if (std::exchange(said_, true)) return;
    gh::Log("replays: " + text);
}

std::vector<std::string> KeptReplays::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads make a missing folder an empty list rather than an exception.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (const std::string name = it->path().filename().string();
            NumberOf(name) && it->is_regular_file(ec))
            names.push_back(name);
    std::sort(names.begin(), names.end()); // the numbers are zero-padded: oldest first
    return names;
}

gh::Status KeptReplays::Keep(const ReplayFile& replay) {
    if (folder_.empty()) {
        SayOnce("no bouts are kept: " + whyNone_);
        return gh::Status::Fail(whyNone_);
    }
    std::error_code ec;
    // A folder that already exists is no error, but only one level is made, so its parent has to
    // exist.
    fs::create_directory(folder_, ec);
    if (ec) {
        const std::string why = "cannot make " + QuoteInput(folder_) + " (" + ec.message() + ")";
        SayOnce("no bouts are kept: " + why);
        return gh::Status::Fail(why);
    }
    std::vector<std::string> names = Names();
    // Counts on from the highest number and leaves gaps unfilled, so that name order stays age
    // order: after 3, 4 and 7 comes 8.
    const std::uint64_t next = names.empty() ? 1 : *NumberOf(names.back()) + 1;
    const std::string name = NameOf(next);
    if (gh::Status written = WriteReplayFile((fs::path(folder_) / name).string(), replay); !written) {
        SayOnce("a bout could not be kept: " + written.reason());
        return written;
    }
    // Added only once the write has succeeded, so a failed write removes no older bout.
    names.push_back(name);
    // Newest first, what fits: the rest goes, oldest first.
    std::uintmax_t total = 0;
    // Ends as the number of newest files to keep. With three files of 100 KiB the third would make
    // 300 of the 256 KiB allowed, so the loop stops at 2. The newest stays even if it is over the
    // limit alone.
    std::size_t keep = 0;
    for (auto it = names.rbegin(); it != names.rend(); ++it, ++keep) {
        const std::uintmax_t size = fs::file_size(fs::path(folder_) / *it, ec);
        if (ec) continue;
        if (keep >= kMaxKept || (keep > 0 && total + size > kMaxTotalBytes)) break;
        total += size;
    }
    // The names run oldest first, so the surplus is at the front: six files with five to keep lose
    // only names[0].
    for (std::size_t i = 0; i + keep < names.size(); ++i)
        fs::remove(fs::path(folder_) / names[i], ec);
    return gh::Status::Ok();
}

std::vector<KeptReplay> KeptReplays::List() {
    std::vector<KeptReplay> kept;
    if (folder_.empty()) return kept;
    std::vector<std::string> names = Names();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const std::string path = fs::absolute(fs::path(folder_) / *it).string();
        auto replay = ReadReplayFile(path);
        if (!replay || !replay->bout) {
            // insert reports true only for a name not seen before, so repeated calls to List do
            // not repeat the log line.
            if (reported_.insert(*it).second)
                gh::Log("replays: " +
                        (replay ? "the replay " + QuoteInput(path) + " holds no bout" : replay.reason()) +
                        "; it is left out");
            continue;
        }
        const ReplayBout& b = *replay->bout;
        kept.push_back({.path = path,
                        .fighter = b.fighter,
                        .opponent = b.opponent,
                        .stage = b.stage,
                        .bout = b.number,
                        .won = b.won,
                        .seconds = b.seconds});
    }
    return kept;
}
