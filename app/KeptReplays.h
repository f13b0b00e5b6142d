// The last few bouts, kept as replay files in a `replays` folder beside the settings file so that
// they can be watched again and shared.
//
//   KeptReplays - the folder beside a store's file; a store kept in memory (a replay's, a read-only
//                 or missing data directory's) keeps none, and says why once
//   Keep        - writes a bout's replay (whole or not at all), then removes the oldest beyond
//                 kMaxKept files or kMaxTotalBytes, never a file of another name
//   List        - the kept bouts, newest first; a damaged or foreign file is left out with a log line
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "common/ReplayTheatre.h"

namespace gh {
class SettingsStore;
}

class KeptReplays {
  public:
    static constexpr std::size_t kMaxKept = 5;
    static constexpr std::uintmax_t kMaxTotalBytes = 256u << 10;
    static constexpr const char* kFolder = "replays";

    /// The folder beside `store`'s file, made when the first bout is kept.
    explicit KeptReplays(gh::SettingsStore& store);
    /// `folder` empty keeps nothing, for the reason `whyNone`.
    KeptReplays(std::string folder, std::string whyNone);

    gh::Status Keep(const ReplayFile& replay);
    std::vector<KeptReplay> List();
    const std::string& folder() const { return folder_; }

  private:
    /// The kept files' names, oldest first.
    std::vector<std::string> Names() const;
    void SayOnce(const std::string& text);

    std::string folder_;
    std::string whyNone_;
    bool said_ = false;
    std::set<std::string> reported_; // damaged files already told of
};
