// A kept bout watched inside the running game: it plays its recording in an engine of its own,
// at 1x, 2x or paused, and hands the live game back exactly as it was; the live game hears nothing
// of it, its adverts and its store included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BoutTheatre.h"
#include "app/GameStart.h"
#include "battle/BattleControler.h"
#include "common/GameNames.h"
#include "content/ScreenMusic.h"
#include "frontend/Manager.h"
#include "platform/core/Scene.h"
#include "platform/services/SettingsStore.h"
#include "platform/shell/AppMain.h"
#include "tests/support/Launch.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

/// The recorded frames of the bout a kept file is for.
int BoutFrames(const KeptReplay& kept) {
    // Bytes that do not decode, and a replay that holds no bout, both count as 0 frames, which
    // callers can test for. The first and the last frame both belong to the bout, hence the + 1:
    // frames 100 to 159 make 60.
    const auto replay = DecodeReplay(ReadAll(kept.path));
    return replay.ok() && replay->bout
               ? static_cast<int>(replay->bout->lastFrame - replay->bout->firstFrame + 1)
               : 0;
}

// The recording costs a whole headless run, so it is made once for the suite. Each test then gets
// its own copy of the replays and its own live engine, which is why a test may spoil a file
// without the next one seeing it.
class Theatre : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's directory.
        recorded_ = fs::temp_directory_path() / ("gh_theatre_" + std::to_string(::getpid()));
        fs::remove_all(recorded_);
        // Seed 3 wins its first two bouts: two kept bouts, the second the newest.
        ASSERT_EQ(LaunchHeadless({"--scene", SceneNames::Battle, "--autoplay", "--seed", "3", "--max-frames",
                                  "3400", "--data-dir", recorded_.string()}),
                  0);
    }
    static void TearDownTestSuite() { fs::remove_all(recorded_); }

    void SetUp() override {
        // The live game: another data directory with the recorded bouts copied in, on a fight of its own.
        data_ = recorded_.string() + "-live";
        fs::remove_all(data_);
        fs::create_directories(data_);
        // Copying without options fails on a file that is already there, so the directory has to
        // be emptied first.
        fs::copy(recorded_ / "replays", data_ / "replays");
        live_ = std::make_unique<gh::Engine>(
            gh::EngineConfig{.headless = true, .seed = 9, .dataDir = data_.string()});
        // As in a window, where the sound output opened: the clips are made to be heard.
        live_->SetSynthesisesSound(Heard());
        // Built on the live engine's settings, so the engine has to exist by now, with the copied
        // replays already in its data directory.
        kept_.emplace(live_->settings());
        Options options;
        options.scene = SceneNames::Battle;
        // One value for the whole process, which live game and replay share; a test checks that it
        // is still 1 once a replay has ended.
        Manager::CharacterIndex = 1;
        ASSERT_TRUE(PrepareGame(*live_, options).ok());
        live_->scenes().StartWith(options.scene);
        for (int i = 0; i < 30; ++i)
            live_->RunFrame(1.0f / 60);
        // Comes after half a second of live play, so the game to be handed back is in the middle
        // of something and not at frame zero.
        theatre_.emplace(*live_, &*kept_);
    }
    void TearDown() override {
        // The theatre was given the live engine to work on, so it goes before the engine does.
        theatre_.reset();
        live_.reset();
        fs::remove_all(data_);
    }

    /// Shown frames until the replay ends, and how it ended.
    int WatchToTheEnd(const KeptReplay& replay, WatchEnd& how, int speed = 1) {
        int calls = 0;
        EXPECT_TRUE(theatre_
                        ->Watch(replay,
                                [&](WatchEnd end) {
                                    ++calls;
                                    how = end;
                                })
                        .ok());
        theatre_->SetSpeed(speed);
        int shown = 0;
        // The cap turns a replay that never ends into a failed check instead of a hang: the loop
        // gives up, and the count of calls below is still 0.
        while (theatre_->watching() && shown < 100'000) {
            theatre_->ShowFrame();
            ++shown;
        }
        EXPECT_EQ(calls, 1) << "ended is called once";
        return shown;
    }

    // Asked from SetUp and not from a constructor, so a derived fixture's answer is the one that
    // counts.
    virtual bool Heard() const { return false; }

    // Static because the suite's set-up and tear-down run without a fixture object; the other
    // members are made anew for each test.
    static inline fs::path recorded_;
    fs::path data_;
    std::unique_ptr<gh::Engine> live_;
    std::optional<KeptReplays> kept_;
    std::optional<BoutTheatre> theatre_;
};

TEST_F(Theatre, PlaysTheBoutAndHandsTheLiveGameBackAsItWas) {
    const std::vector<KeptReplay> kept = theatre_->Kept();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.front().bout, 2);
    EXPECT_EQ(ReplayTheatre::Current(), &*theatre_);

    // Both the entries and the bytes of the file are kept: the first show a changed value in
    // memory, the second a write to disk, even one that a later write made up for in the entries.
    const auto settings = live_->settings().Entries();
    const std::string storeBytes = ReadAll(live_->settings().path());
    const std::int64_t frame = live_->frame();
    const double time = live_->time().time();
    const int stage = BattleControler::StageIndex;
    int liveEvents = 0;
    // Added after the set-up's frames, so whatever it counts happened during the replay. It has to
    // be removed before the live game runs on, as it would count that game's own events too.
    const int listener = live_->trace().AddListener([&](const gh::TraceEvent&) { ++liveEvents; });

    // The banner a decorator adds is no part of the recorded game: the replay still plays as recorded.
    int decorated = 0;
    theatre_->SetDecorator([&](gh::Scene& scene) {
        scene.CreateObject(ReplayTheatre::kBannerRoot).AddChild("Pause").SetActive(false);
        ++decorated;
    });
    // Starts as the other outcome, so Finished can only have come from the callback.
    WatchEnd how = WatchEnd::Left;
    const int shown = WatchToTheEnd(kept.front(), how);
    EXPECT_EQ(how, WatchEnd::Finished);
    EXPECT_EQ(shown, BoutFrames(kept.front())) << "one recorded frame a shown frame";
    EXPECT_EQ(decorated, 1);
    EXPECT_FALSE(ReplayPlaying());

    EXPECT_EQ(liveEvents, 0) << "the live game heard of the replay (adverts, store, anything)";
    live_->trace().RemoveListener(listener);
    EXPECT_EQ(live_->frame(), frame);
    // Compared exactly, not nearly: the live clock must not have moved at all.
    EXPECT_EQ(live_->time().time(), time);
    EXPECT_EQ(BattleControler::StageIndex, stage);
    EXPECT_EQ(Manager::CharacterIndex, 1);
    EXPECT_EQ(live_->settings().Entries(), settings);
    EXPECT_EQ(ReadAll(live_->settings().path()), storeBytes);
    // The live game goes on where it stood.
    for (int i = 0; i < 60; ++i)
        live_->RunFrame(1.0f / 60);
    EXPECT_EQ(live_->frame(), frame + 60);
}

TEST_F(Theatre, PausesPlaysAtTwiceTheSpeedAndLeaves) {
    // The list has the newest bout first, so the last entry is the older of the two.
    const KeptReplay first = theatre_->Kept().back();
    const int frames = BoutFrames(first);
    ASSERT_GT(frames, 0);
    WatchEnd how = WatchEnd::Left;
    // Two recorded frames go by for each one shown, rounded up: 600 take 300 shown frames, and 601
    // take 301, the last of which has a single frame left to play.
    EXPECT_EQ(WatchToTheEnd(first, how, 2), (frames + 1) / 2);
    EXPECT_EQ(how, WatchEnd::Finished);

    ASSERT_TRUE(theatre_->Watch(first, [&](WatchEnd end) { how = end; }).ok());
    EXPECT_FALSE(theatre_->Watch(first, {}).ok()) << "one replay at a time";
    theatre_->SetPaused(true);
    // Three times the length of the bout would outrun it even at double speed, so a pause that let
    // the replay creep on would end it here and give a null frame.
    for (int i = 0; i < 3 * frames; ++i)
        ASSERT_NE(theatre_->ShowFrame(), nullptr) << "a paused replay stays on the screen";
    ASSERT_NE(theatre_->liveInput(), nullptr);
    EXPECT_EQ(theatre_->current(), first);
    theatre_->SetPaused(false);
    theatre_->ShowFrame();
    theatre_->Leave();
    EXPECT_EQ(theatre_->ShowFrame(), nullptr);
    // The first viewing left Finished in this variable, so Left shows that leaving called the
    // second viewing's callback.
    EXPECT_EQ(how, WatchEnd::Left);
    EXPECT_FALSE(theatre_->watching());
    EXPECT_EQ(theatre_->liveInput(), nullptr);
}

TEST_F(Theatre, AFileThatCannotBePlayedStartsNothing) {
    // This is the test's own copy in the live data directory; the suite's recording stays whole.
    KeptReplay damaged = theatre_->Kept().front();
    std::string bytes = ReadAll(damaged.path);
    bytes.resize(bytes.size() - 4);
    // The stream is a temporary, closed at the end of this statement, so the shortened file is
    // complete on disk before the theatre reads it.
    std::ofstream(damaged.path, std::ios::binary) << bytes;
    bool called = false;
    EXPECT_FALSE(theatre_->Watch(damaged, [&](WatchEnd) { called = true; }).ok());
    EXPECT_FALSE(theatre_->watching());
    EXPECT_EQ(theatre_->ShowFrame(), nullptr);
    // A replay that never started has no end to report.
    EXPECT_FALSE(called);
    EXPECT_EQ(theatre_->Kept().size(), 1u) << "the damaged file is left out";
}

// The speakers as a sound output drives them: they render whichever mix they are told to hear, a
// frame's worth at a time, and a mix they render moves on by their clock alone.
struct Speakers {
    gh::AudioMixer* heard = nullptr;
    // Each change in order, silence included as null; the mixer given to the constructor is not in
    // it.
    std::vector<gh::AudioMixer*> told;

    explicit Speakers(gh::AudioMixer& live) : heard(&live) { live.SetRenderedByOutput(true); }
    void Hear(gh::AudioMixer* mixer) {
        // The old mix is released before the new one is claimed. In the other order, being told
        // the same mixer twice would leave it marked as not rendered.
        if (heard) heard->SetRenderedByOutput(false);
        heard = mixer;
        if (heard) heard->SetRenderedByOutput(true);
        told.push_back(mixer);
    }
    /// The loudness (root mean square) of the next sixtieth of a second they play.
    double PlayFrame() {
        // Two samples, left and right, for each moment: a rate of 48,000 would give 1,600 floats.
        // They start at zero, so with no mixer to hear the result is exactly 0.
        std::vector<float> stereo(2 * gh::AudioMixer::kSampleRate / 60, 0.0f);
        if (heard) heard->Render(stereo);
        double sum = 0;
        for (float x : stereo)
            sum += double(x) * double(x);
        return std::sqrt(sum / double(stereo.size()));
    }
};

class HeardTheatre : public Theatre {
  protected:
    bool Heard() const override { return true; }
};

TEST_F(HeardTheatre, TheBoutIsHeardInPlaceOfTheLiveGameWhichIsHeardAgainWhereItStood) {
    gh::AudioMixer& live = live_->audio();
    Speakers speakers(live);
    theatre_->SetHeard([&](gh::AudioMixer* mixer) { speakers.Hear(mixer); });
    // Set on the live mixer alone, so finding it on the replay's mixer further down shows that the
    // volume was carried over.
    live.SetBusVolume(gh::SoundBus::Music, 0.35f);
    for (int i = 0; i < 30; ++i) {
        live_->RunFrame(1.0f / 60);
        speakers.PlayFrame();
    }
    const ScreenMusic::Playing tune = ScreenMusic::Save();
    ASSERT_EQ(tune.mixer, &live);
    ASSERT_TRUE(live.IsPlaying(tune.voice)) << "the front end's tune behind the instruction panel";
    // Read before the replay starts and compared exactly afterwards, when no live frame has been
    // run or rendered in between.
    const float tuneAt = live.Position(tune.voice);
    const std::size_t liveVoices = live.playingCount();

    const KeptReplay kept = theatre_->Kept().front();
    WatchEnd how = WatchEnd::Left;
    ASSERT_TRUE(theatre_->Watch(kept, [&](WatchEnd end) { how = end; }).ok());
    ASSERT_NE(theatre_->ShowFrame(), nullptr);
    gh::AudioMixer& replayed = theatre_->replayEngine()->audio();
    ASSERT_EQ(speakers.heard, &replayed) << "from the bout's first frame";
    EXPECT_LE(replayed.playingCount(), 3u)
        << "the lead-up's sounds had their time in it, and do not all start with the bout";
    EXPECT_FLOAT_EQ(replayed.busVolume(gh::SoundBus::Music), 0.35f) << "at the player's volumes";
    int sounds = 0;
    // Adds one for each sound event and nothing for other kinds. It is attached after the first
    // shown frame, so the lead-up's sounds are not counted.
    theatre_->replayEngine()->trace().AddListener(
        [&](const gh::TraceEvent& event) { sounds += event.kind == "sound"; });

    double loudest = speakers.PlayFrame();
    // Starts at 2 because the bout's first frame was shown above.
    for (int shown = 2; shown < 100'000; ++shown) {
        // Set on every pass, so the pause lasts for pass 200 alone and pass 201 takes it off
        // again.
        theatre_->SetPaused(shown == 200);
        // Leaves before the checks below: once the replay has ended, the speakers are back on the
        // live mixer and no longer on the replay's.
        if (!theatre_->ShowFrame()) break;
        if (shown == 200) {
            EXPECT_EQ(speakers.heard, nullptr) << "paused, the replay is silent";
            EXPECT_EQ(speakers.PlayFrame(), 0.0);
            continue;
        }
        ASSERT_EQ(speakers.heard, &replayed);
        loudest = std::max(loudest, speakers.PlayFrame());
    }
    EXPECT_EQ(how, WatchEnd::Finished) << "the bout heard plays as recorded";
    EXPECT_GT(sounds, 5) << "the bout's hits and voices";
    EXPECT_GT(loudest, 0.01) << "and the speakers played them";

    ASSERT_EQ(speakers.heard, &live) << "the live game is heard again";
    // In order: the lead-up, the bout's first frame, the pause at 200, the resumption at 201, and
    // the end.
    EXPECT_EQ(speakers.told, (std::vector<gh::AudioMixer*>{nullptr, &replayed, nullptr, &replayed, &live}))
        << "silent while the lead-up ran and while paused; never the live game over the replay";
    EXPECT_FLOAT_EQ(live.Position(tune.voice), tuneAt) << "its tune stood still where it was";
    EXPECT_EQ(live.playingCount(), liveVoices);
    // Has to follow the check of the tune's position, since playing a frame is what moves the tune
    // on.
    EXPECT_GT(speakers.PlayFrame(), 0.0) << "and goes on from there";
    EXPECT_GT(live.Position(tune.voice), tuneAt);
}

} // namespace
