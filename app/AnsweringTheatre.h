// The replay theatre as a replayed game sees it: it answers the game's questions (the kept bouts,
// whether a watch began, when a watched replay ended) as the recorded run was answered, in the same
// order, so that a run in which the player watched a replay plays again as it was. Whatever is
// about the replay on the screen (pausing, the speed, the banner's bout, the player's own input) is
// the theatre's outside it, when there is one.
//
//   AnsweringTheatre - installs itself as ReplayTheatre::Current() for its life, in place of `outer`
//   Before           - a frame's recorded answers, before the frame
//   TellEnded        - an ended replay is told of, where the recorded run was told
//   strayed          - the game asked otherwise than the recorded run did: what first differed
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "app/ReplayFile.h"
#include "common/ReplayTheatre.h"

class AnsweringTheatre final : public ReplayTheatre {
  public:
    explicit AnsweringTheatre(ReplayTheatre* outer);
    ~AnsweringTheatre() override;
    AnsweringTheatre(const AnsweringTheatre&) = delete;
    AnsweringTheatre& operator=(const AnsweringTheatre&) = delete;

    void Before(const std::vector<TheatreAnswer>& answers);
    /// Tells the game of a watched replay's end when that is what the recorded run was told next
    /// (between frames: before the frame and after each press the player made).
    void TellEnded();
    /// After the frame: the answers the game did not ask for count as a difference too.
    void After();
    const std::optional<std::string>& strayed() const { return strayed_; }

    std::vector<KeptReplay> Kept() override;
    gh::Status Watch(const KeptReplay& replay, std::function<void(WatchEnd)> ended) override;
    bool watching() const override { return watching_; }
    void Leave() override;
    void SetPaused(bool paused) override;
    bool paused() const override;
    void SetSpeed(int framesPerFrame) override;
    int speed() const override;
    std::optional<KeptReplay> current() const override;
    void SetDecorator(std::function<void(gh::Scene&)> decorate) override;
    const gh::Input* liveInput() const override;
    void SetEachShownFrame(std::function<void()> each) override;

  private:
    /// The next answer if it is of `kind`; else none, and the game has strayed.
    std::optional<TheatreAnswer> Next(TheatreAnswer::Kind kind, const char* asked);

    ReplayTheatre* outer_;
    std::deque<TheatreAnswer> answers_;
    std::function<void(WatchEnd)> ended_;
    bool watching_ = false;
    std::optional<std::string> strayed_;
};
