// The bouts the game keeps to be watched again, and the watching of one inside the running game.
// The app makes the theatre and installs it for its run; the panels, the banner and the adverts
// reach it through Current() (nullptr where no theatre is installed: tests, tools).
//
//   KeptReplay    - one kept bout: its file and what the banner and the lists show of it
//   Kept          - the kept bouts, newest first
//   Watch         - plays a kept bout in place of the live game from the next frame on; the live
//                   game stands still, untouched, until the replay ends or is left, and then
//                   `ended` runs with the live game back as it was
//   Leave         - ends the replay at the end of this frame
//   SetPaused / SetSpeed - 0, 1 or 2 recorded frames a shown frame
//   liveInput / SetEachShownFrame - the player's own input while a replay plays
//   ReplayPlaying - a replay is on the screen now
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Status.h"

namespace gh {
class Input;
class Scene;
} // namespace gh

struct KeptReplay {
    /// The file, for the share path.
    std::string path;
    /// The player's fighter and the opponent, by FighterName.
    std::string fighter;
    std::string opponent;
    int stage = 0;
    /// The bout's number within its battle, from 1.
    int bout = 1;
    bool won = false;
    /// The bout's length in game seconds.
    double seconds = 0;
    bool operator==(const KeptReplay&) const = default;
};

enum class WatchEnd {
    /// The bout played to its end as it was recorded.
    Finished,
    /// The player left it.
    Left,
    /// It played differently from its recording and was stopped there.
    Failed,
};

class ReplayTheatre {
  public:
    static constexpr int kMaxSpeed = 2;

    virtual ~ReplayTheatre() = default;
    static ReplayTheatre* Current() { return current_; }
    /// nullptr uninstalls.
    static void Install(ReplayTheatre* theatre) { current_ = theatre; }

    virtual std::vector<KeptReplay> Kept() = 0;
    /// A file that cannot be played starts nothing and calls nothing back.
    virtual gh::Status Watch(const KeptReplay& replay, std::function<void(WatchEnd)> ended) = 0;
    virtual void Leave() = 0;
    virtual bool watching() const = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    /// Recorded frames a shown frame, held to 1..kMaxSpeed.
    virtual void SetSpeed(int framesPerFrame) = 0;
    virtual int speed() const = 0;
    /// The bout on the screen; none when no replay plays.
    virtual std::optional<KeptReplay> current() const = 0;
    /// Called with every scene the replay loads, before its first frame (the banner goes there).
    /// Objects under a root object named kBannerRoot are left out of the replay's trace check.
    virtual void SetDecorator(std::function<void(gh::Scene&)> decorate) = 0;

    static constexpr const char* kBannerRoot = "ReplayBanner";
    /// The player's own input in the shown frame (the replay plays its recorded input instead),
    /// sampled once a shown frame, paused or not; nullptr when no replay plays.
    virtual const gh::Input* liveInput() const = 0;
    /// Called once a shown frame after liveInput() is sampled, paused or not (a paused replay's
    /// scene runs no frames, so the controls' keys are read here).
    virtual void SetEachShownFrame(std::function<void()> each) = 0;

  private:
    static inline ReplayTheatre* current_ = nullptr;
};

inline bool ReplayPlaying() {
    const ReplayTheatre* theatre = ReplayTheatre::Current();
    return theatre && theatre->watching();
}
