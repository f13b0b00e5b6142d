// A replay: what a run starts from and, frame by frame, the input that drove it, with a check of
// the trace it made so that a replay that plays differently says where.
//
// The file's first line names the format and its version; the rest is text, one record a line,
// deflated (zlib) from version 2 on so that a bout with the frames before it stays small, and kept
// plain in version 1 files, which still play:
//
//     grimhollow-replay 2                 the format's name and version
//     seed 7                              the random source's seed
//     fps 60                              the frame rate the run was made at
//     scene MainMenu                      the first scene
//     character 2                         the preset fighter (absent when none was preset)
//     ads all-ready                       the advert networks' setting (absent when none)
//     dev-keys 1                          developer shortcuts on (absent when off)
//     window 1                            made in a window: adverts stayed until the player closed them
//     setting int KEY 5                   every stored setting the run started with
//     setting text KEY value
//     run N SECONDS INPUT...              N frames alike, each of SECONDS unscaled seconds
//     bout FIRST LAST STAGE N WON SECONDS FIGHTER OPPONENT
//                                         the bout the replay is kept for: its frames FIRST..LAST
//                                         (from 1; the frames before lead up to it), stage, its
//                                         number in the battle, 1 when the player won, its length
//     check CHARS                         one character a frame: 6 bits of its trace's hash ('.' for
//                                         a frame checked only by its block's digest)
//     digest HEX...                       one 32-bit hash of the trace per 60 frames
//     end HEX                             FNV-1a 32 of every byte before this line
//
// A run's INPUT words, each once at most: `k=` keys held and `K=` keys pressed that frame (codes
// joined by ','); `a=` axes (NAME:VALUE joined by ','); `b=` kit buttons held and `B=` pressed;
// `p=` UI buttons pressed before the frame, by object path (joined by ','); `d=` advert commands
// given before the frame (ROLE:STATE joined by ','); `o=close` the player closed the covering advert
// before the frame; `l=` the steps of a background load the frame saw; `t=` what the replay theatre answered
// the game, in order: `K`N and N kept bouts (PATH:FIGHTER:OPPONENT:STAGE:BOUT:WON:SECONDS), `W1` a watch
// began or `W0` not, `E`HOW a watched replay ended (0 finished, 1 left, 2 failed). Names are percent-escaped
// (space, '%',
// ',',
// ':', '=' and control bytes); numbers are written in their shortest exact form. The hash of a
// frame's trace is FNV-1a 64 over its events' JSON without the frame and time fields, one line each,
// leaving out the log lines of what drove the run (the autoplayer, the window, screenshots) and those
// of a sound player that had no sound to play (sounds are made only where someone hears them).
//
// A file of another program, of a newer version or one that is damaged or cut short is refused
// whole: nothing of it is played.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ReplayTheatre.h"
#include "platform/core/Input.h"
#include "platform/core/Status.h"
#include "platform/core/Trace.h"

/// One thing the game asked of the replay theatre and what it answered (the theatre, like the
/// keyboard, is outside the game: a replay answers the game as the recorded run was answered).
struct TheatreAnswer {
    enum class Kind { Kept, Watch, Ended };
    Kind kind = Kind::Kept;
    /// Kept: the kept bouts listed.
    std::vector<KeptReplay> kept;
    /// Watch: a replay began to play.
    bool started = false;
    /// Ended: a replay the game watched ended (before the frame), so.
    WatchEnd ended = WatchEnd::Finished;
    bool operator==(const TheatreAnswer&) const = default;
};

struct ReplayFrame {
    float seconds = 0;
    gh::InputFrame input;
    std::vector<std::string> presses;
    std::vector<std::pair<std::string, std::string>> advertCommands;
    /// The player closed the covering advert before the frame.
    bool closedAdvert = false;
    /// The steps of a background load the frame saw (a window's loads go at the worker's pace).
    std::optional<std::size_t> loadSteps;
    /// What the replay theatre answered the game, before and during the frame, in order.
    std::vector<TheatreAnswer> theatre;
    bool operator==(const ReplayFrame&) const = default;
};

/// The bout a replay is kept for.
struct ReplayBout {
    /// Its frames, counted from 1: the frames before it lead up to it.
    std::size_t firstFrame = 1;
    std::size_t lastFrame = 1;
    int stage = 0;
    int number = 1;
    bool won = false;
    double seconds = 0;
    std::string fighter;
    std::string opponent;
    bool operator==(const ReplayBout&) const = default;
};

struct ReplayFile {
    static constexpr int kVersion = 2;
    static constexpr int kDigestFrames = 60;
    /// A frame's check character when only its block's digest checks it.
    static constexpr char kUnchecked = '.';

    std::uint64_t seed = 1;
    int fps = 60;
    std::string scene;
    std::optional<int> character;
    std::string adsSetting;
    bool devKeys = false;
    bool window = false;
    std::vector<std::pair<std::string, gh::TraceValue>> settings;
    std::optional<ReplayBout> bout;
    std::vector<ReplayFrame> frames;
    /// 6 bits of each frame's trace hash, one per frame.
    std::string frameChecks;
    /// One hash per kDigestFrames frames (the last may cover fewer).
    std::vector<std::uint32_t> digests;
};

/// The file's bytes in format `version` (1: plain text, without what version 1 lacks).
std::string EncodeReplay(const ReplayFile& replay, int version = ReplayFile::kVersion);
gh::Result<ReplayFile> DecodeReplay(std::string_view bytes);

gh::Status WriteReplayFile(const std::string& path, const ReplayFile& replay);
gh::Result<ReplayFile> ReadReplayFile(const std::string& path);

/// Hashes a run's trace frame by frame as ReplayFile keeps it.
class TraceDigest {
  public:
    /// An event of the frame being hashed.
    void Add(const gh::TraceEvent& event);
    /// Ends the frame: its check character, and the block's digest every kDigestFrames frames.
    void EndFrame();
    /// Ends the last block.
    void Finish();
    const std::string& frameChecks() const { return checks_; }
    const std::vector<std::uint32_t>& digests() const { return digests_; }

  private:
    std::uint64_t frame_ = kOffset;
    std::uint32_t block_ = 2166136261u;
    int framesInBlock_ = 0;
    std::string checks_;
    std::vector<std::uint32_t> digests_;
    static constexpr std::uint64_t kOffset = 14695981039346656037ull;
};

/// Where the trace of a replayed run first differs from the recorded one; none when alike.
std::optional<std::string> FirstDifference(const ReplayFile& recorded, const TraceDigest& replayed);
