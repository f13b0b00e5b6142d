// The replay theatre of a running game: a kept bout watched in place of the live game.
//
// The replay runs in an engine of its own, as a new process would run the recording: its own clock,
// input, random source, trace, settings in memory and advert simulation, started from the
// process-wide values a new process has. The live engine is not stepped while it plays, so its
// scene, panels, routines, clock, settings store, advert schedule and counters are exactly as they
// were when the replay ends; the process-wide values are saved before and put back after, and the
// process's log goes back to the live trace. A second engine, rather than the live scene's state
// saved and restored, because that state (Bullet's caches, animators, routines, tweens) has no
// complete copy to save: whatever the live game holds stays untouched instead.
//
// The frames before the bout run undrawn in the first shown frame; then each shown frame plays 0
// (paused), 1 or 2 recorded frames, each with its recorded length, so that 2x is twice the game's
// speed and still the recorded game. The replay's advert overlay is never drawn, and nothing
// reaches the live game's adverts. A replay that strays from its recording stops there.
//
// Sound: the speakers play the replay's own mix in place of the live game's from the bout's first
// frame, at the player's volumes, and nothing while it is paused; the live game's mix stands still
// meanwhile and is heard again, where it stood, before the replay's engine goes. The lead-up's
// voices run their course in the lead-up's own time, unheard, so the bout starts with what sounded
// then (its arena's music where it had got to). At 2x the sounds come as the game makes them,
// each at its own pitch and length, and the music plays on at its own pace.
//
// What the live game asks of the theatre (the kept bouts, a watch, its end) is part of the run's
// input, as the keyboard is: SetAnswered hands every answer to the run's recording.
//
//   BoutTheatre - installs itself as ReplayTheatre::Current() for its life
//   ShowFrame   - the frame loop's frame while watching(): the replay's scene to draw, or nullptr
//                 once it has ended (the live game goes on from the next frame, `ended` called)
//   replayEngine - the replay's engine while one plays (the window routes the player's input there)
#pragma once

#include <memory>

#include "app/KeptReplays.h"
#include "app/ProcessWide.h"
#include "app/ReplayPlayer.h"
#include "common/ReplayTheatre.h"
#include "platform/core/Input.h"
#include "platform/engine/Engine.h"

class BoutTheatre final : public ReplayTheatre {
  public:
    /// `kept` may be null (a run that keeps no bouts), else it outlives this.
    BoutTheatre(gh::Engine& live, KeptReplays* kept);
    /// A replay still playing ends without calling back.
    ~BoutTheatre() override;
    BoutTheatre(const BoutTheatre&) = delete;
    BoutTheatre& operator=(const BoutTheatre&) = delete;

    std::vector<KeptReplay> Kept() override;
    gh::Status Watch(const KeptReplay& replay, std::function<void(WatchEnd)> ended) override;
    void Leave() override { leaving_ = true; }
    bool watching() const override { return player_.has_value(); }
    void SetPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }
    void SetSpeed(int framesPerFrame) override;
    int speed() const override { return speed_; }
    std::optional<KeptReplay> current() const override;
    void SetDecorator(std::function<void(gh::Scene&)> decorate) override { decorate_ = std::move(decorate); }
    const gh::Input* liveInput() const override { return engine_ ? &liveInput_ : nullptr; }
    void SetEachShownFrame(std::function<void()> each) override { each_ = std::move(each); }

    /// Told of every answer the live game gets (for its recording).
    void SetAnswered(std::function<void(TheatreAnswer)> answered) { answered_ = std::move(answered); }

    /// Told when the replay's engine is made (and with nullptr just before it goes), so that the
    /// window routes the player's input to it and back.
    void SetEngineChanged(std::function<void(gh::Engine*)> changed) { engineChanged_ = std::move(changed); }
    /// Told of the mix the speakers are to play as it changes: the replay's, nothing (nullptr), or
    /// the live game's again.
    void SetHeard(std::function<void(gh::AudioMixer*)> heard) { heard_ = std::move(heard); }

    gh::Scene* ShowFrame();
    gh::Engine* replayEngine() const { return engine_.get(); }

  private:
    gh::Status Open(const KeptReplay& replay);
    void Begin();
    void PlayRecordedFrame();
    bool Over() const;
    void End(WatchEnd how);
    void Hear(gh::AudioMixer* mixer);

    gh::Engine& game_; // the live game's
    KeptReplays* kept_;
    std::optional<ReplayPlayer> player_;
    std::optional<KeptReplay> watched_;
    std::function<void(WatchEnd)> ended_;
    std::unique_ptr<gh::Engine> engine_;
    std::optional<ProcessWide> saved_;
    gh::Input liveInput_;
    bool leaving_ = false;
    bool paused_ = false;
    int speed_ = 1;
    std::function<void(gh::Scene&)> decorate_;
    std::function<void()> each_;
    std::function<void(TheatreAnswer)> answered_;
    std::function<void(gh::Engine*)> engineChanged_;
    std::function<void(gh::AudioMixer*)> heard_;
    gh::AudioMixer* hearing_; // the mix the speakers play, as told to heard_
    bool boutHeard_ = false;  // the replay's mix has been heard (and given the player's volumes)
    gh::Signal<gh::Scene&>::Connection decorating_;
};
