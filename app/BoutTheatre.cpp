/*
 * Plays a recorded bout in a second engine while the live one stands still. Watch reads the file
 * into player_, whose presence is what watching() tests, and the engine is made only by the first
 * ShowFrame after it. Each ShowFrame then samples the player's input, steps recorded frames and
 * returns the scene to draw, or closes the replay through End and returns nullptr. Begin saves and
 * resets the process-wide values and End puts them back, so the two must stay paired.
 */
#include "app/BoutTheatre.h"

#include <algorithm>

#include "app/GameStart.h"
#include "frontend/Manager.h"
#include "frontend/PlayerSettings.h"

BoutTheatre::BoutTheatre(gh::Engine& live, KeptReplays* kept)
    : game_(live), kept_(kept), hearing_(&live.audio()) {
    ReplayTheatre::Install(this);
}

BoutTheatre::~BoutTheatre() {
    // End would call ended_, so it is emptied first; the other callbacks still run, and what they
    // capture must be alive here.
    ended_ = nullptr;
    if (watching()) End(WatchEnd::Left);
    if (ReplayTheatre::Current() == this) ReplayTheatre::Install(nullptr);
}

std::vector<KeptReplay> BoutTheatre::Kept() {
    std::vector<KeptReplay> kept = kept_ ? kept_->List() : std::vector<KeptReplay>{};
    if (answered_) {
        TheatreAnswer answer;
        answer.kept = kept;
        answered_(std::move(answer));
    }
    return kept;
}

gh::Status BoutTheatre::Watch(const KeptReplay& replay, std::function<void(WatchEnd)> ended) {
    gh::Status started = Open(replay);
    if (answered_) {
        TheatreAnswer answer;
        answer.kind = TheatreAnswer::Kind::Watch;
        answer.started = started.ok();
        answered_(std::move(answer));
    }
    // A refused Watch leaves ended_ alone, since it may belong to a replay that is still playing.
    if (started) ended_ = std::move(ended);
    return started;
}

gh::Status BoutTheatre::Open(const KeptReplay& replay) {
    if (watching()) return gh::Status::Fail("a replay is playing already");
    auto file = ReadReplayFile(replay.path);
    if (!file) return file.status();
    if (!file->bout) return gh::Status::Fail("the replay " + replay.path + " holds no bout to watch");
    player_.emplace(std::move(*file));
    watched_ = replay;
    // Leave may have been called with nothing playing, and a leftover true would end this replay
    // at its first ShowFrame.
    leaving_ = false;
    paused_ = false;
    speed_ = 1;
    return gh::Status::Ok();
}

void BoutTheatre::SetSpeed(int framesPerFrame) {
    speed_ = std::clamp(framesPerFrame, 1, kMaxSpeed);
}

std::optional<KeptReplay> BoutTheatre::current() const {
    return watching() ? watched_ : std::nullopt;
}

void BoutTheatre::Begin() {
    saved_ = ProcessWide::Save();
    ProcessWide::Reset();
    // The replay's game logs into its own trace, as the recorded run's did.
    gh::Trace::ReleaseProcessLog(game_.trace());
    Options options;
    player_->Apply(options);
    engine_ = std::make_unique<gh::Engine>(player_->EngineFor({.headless = true,
                                                               .seed = 1,
                                                               .dataDir = {},
                                                               .settingsInMemory = true,
                                                               .advertsWaitForPlayer = false}));
    player_->Begin(*engine_);
    if (!options.adsSetting.empty())
        (void)engine_->adverts().Apply(options.adsSetting); // checked when recorded
    if (options.character) Manager::CharacterIndex = *options.character;
    player_->Start();
    // Connected before StartWith so that a scene change it causes is heard too; decorate_ is read
    // at each change, so one set later still counts.
    decorating_ = engine_->scenes().sceneChanged.Connect([this](gh::Scene& scene) {
        if (decorate_) decorate_(scene);
    });
    if (gh::Status prepared = PrepareGame(*engine_, options); prepared)
        engine_->scenes().StartWith(options.scene);
    else
        leaving_ = true; // a file of a game whose scenes this one lacks
    if (engineChanged_) engineChanged_(engine_.get());
    // The live game's sound stops with its picture; the replay's is heard from the bout on.
    boutHeard_ = false;
    Hear(nullptr);
}

void BoutTheatre::Hear(gh::AudioMixer* mixer) {
    if (mixer == hearing_) return;
    hearing_ = mixer;
    if (heard_) heard_(mixer);
}

void BoutTheatre::PlayRecordedFrame() {
    player_->BeforeFrame();
    engine_->Update(player_->Seconds());
    engine_->EndFrame();
    player_->AfterFrame();
}

bool BoutTheatre::Over() const {
    return player_->framesPlayed() >= player_->replay().bout->lastFrame || player_->difference() ||
           engine_->quitRequested();
}

gh::Scene* BoutTheatre::ShowFrame() {
    if (!watching()) return nullptr;
    if (!engine_) Begin();
    // The player's own input, sampled without the replay's hook that puts the recorded frame in its place.
    gh::Input& input = engine_->input();
    auto replaces = std::exchange(input.afterSample, nullptr);
    input.Sample();
    liveInput_.Replace(input.Capture());
    // Back before any recorded frame runs, or the replay would be driven by the player's live
    // input.
    input.afterSample = std::move(replaces);
    if (each_) each_();

    // With firstFrame 301 the first call plays 300 frames here, paused or not, and unpaused at
    // speed 2 goes on to play 301 and 302 below.
    const std::size_t boutStart = player_->replay().bout->firstFrame - 1;
    while (!leaving_ && !Over() && player_->framesPlayed() < boutStart)
        PlayRecordedFrame();
    // Over is asked before each step, so with lastFrame 900 and 899 played, speed 2 plays one
    // frame; the check below then ends the replay without showing it.
    for (int i = 0; !leaving_ && !paused_ && i < speed_ && !Over(); ++i)
        PlayRecordedFrame();
    if (leaving_) {
        End(WatchEnd::Left);
        return nullptr;
    }
    if (Over()) {
        End(player_->difference() ? WatchEnd::Failed : WatchEnd::Finished);
        return nullptr;
    }
    gh::AudioMixer& replayed = engine_->audio();
    if (!boutHeard_) {
        // The player's volumes, not those of the recorded run's settings.
        const gh::AudioMixer& live = game_.audio();
        replayed.SetMasterVolume(live.masterVolume());
        for (gh::SoundBus bus : {gh::SoundBus::Effects, gh::SoundBus::Music})
            replayed.SetBusVolume(bus, live.busVolume(bus));
        boutHeard_ = true;
    }
    Hear(paused_ ? nullptr : &replayed);
    return engine_->scene();
}

void BoutTheatre::End(WatchEnd how) {
    // No engine yet means Watch was followed by no ShowFrame, so Begin changed nothing that needs
    // putting back.
    if (engine_) {
        // Left before its end, the replay has not strayed: only its frames so far are checked.
        if (how != WatchEnd::Left) (void)player_->Finish(0);
        decorating_ = {};
        Hear(&game_.audio());
        if (engineChanged_) engineChanged_(nullptr);
        engine_.reset();
        gh::Trace::AdoptAsProcessLog(game_.trace());
        // Restored after the engine is gone, so nothing its teardown writes to these values
        // remains.
        saved_->Restore();
        saved_.reset();
        PlayerSettings::Load(game_);
    }
    // Cleared before the callbacks, so watching() is already false and ended may start another
    // Watch.
    player_.reset();
    watched_.reset();
    liveInput_.Replace({});
    if (answered_) {
        TheatreAnswer answer;
        answer.kind = TheatreAnswer::Kind::Ended;
        answer.ended = how;
        answered_(std::move(answer));
    }
    // ended_ is emptied before the call, so a Watch made inside it can store its own callback.
    if (auto ended = std::exchange(ended_, nullptr)) ended(how);
}
