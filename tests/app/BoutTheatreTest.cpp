// A kept bout watched inside the running game: it plays its recording in an engine of its own,
// at 1x, 2x or paused, and hands the live game back exactly as it was; the live game hears nothing
// of it, its adverts and its store included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BoutTheatre.h"
#include "app/GameStart.h"
#include "battle/BattleControler.h"
#include "common/GameNames.h"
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
    const auto replay = DecodeReplay(ReadAll(kept.path));
    return replay.ok() && replay->bout
               ? static_cast<int>(replay->bout->lastFrame - replay->bout->firstFrame + 1)
               : 0;
}

class Theatre : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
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
        fs::copy(recorded_ / "replays", data_ / "replays");
        live_ = std::make_unique<gh::Engine>(
            gh::EngineConfig{.headless = true, .seed = 9, .dataDir = data_.string()});
        kept_.emplace(live_->settings());
        Options options;
        options.scene = SceneNames::Battle;
        Manager::CharacterIndex = 1;
        ASSERT_TRUE(PrepareGame(*live_, options).ok());
        live_->scenes().StartWith(options.scene);
        for (int i = 0; i < 30; ++i)
            live_->RunFrame(1.0f / 60);
        theatre_.emplace(*live_, &*kept_);
    }
    void TearDown() override {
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
        while (theatre_->watching() && shown < 100'000) {
            theatre_->ShowFrame();
            ++shown;
        }
        EXPECT_EQ(calls, 1) << "ended is called once";
        return shown;
    }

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

    const auto settings = live_->settings().Entries();
    const std::string storeBytes = ReadAll(live_->settings().path());
    const std::int64_t frame = live_->frame();
    const double time = live_->time().time();
    const int stage = BattleControler::StageIndex;
    int liveEvents = 0;
    const int listener = live_->trace().AddListener([&](const gh::TraceEvent&) { ++liveEvents; });

    // The banner a decorator adds is no part of the recorded game: the replay still plays as recorded.
    int decorated = 0;
    theatre_->SetDecorator([&](gh::Scene& scene) {
        scene.CreateObject(ReplayTheatre::kBannerRoot).AddChild("Pause").SetActive(false);
        ++decorated;
    });
    WatchEnd how = WatchEnd::Left;
    const int shown = WatchToTheEnd(kept.front(), how);
    EXPECT_EQ(how, WatchEnd::Finished);
    EXPECT_EQ(shown, BoutFrames(kept.front())) << "one recorded frame a shown frame";
    EXPECT_EQ(decorated, 1);
    EXPECT_FALSE(ReplayPlaying());

    EXPECT_EQ(liveEvents, 0) << "the live game heard of the replay (adverts, store, anything)";
    live_->trace().RemoveListener(listener);
    EXPECT_EQ(live_->frame(), frame);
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
    const KeptReplay first = theatre_->Kept().back();
    const int frames = BoutFrames(first);
    ASSERT_GT(frames, 0);
    WatchEnd how = WatchEnd::Left;
    EXPECT_EQ(WatchToTheEnd(first, how, 2), (frames + 1) / 2);
    EXPECT_EQ(how, WatchEnd::Finished);

    ASSERT_TRUE(theatre_->Watch(first, [&](WatchEnd end) { how = end; }).ok());
    EXPECT_FALSE(theatre_->Watch(first, {}).ok()) << "one replay at a time";
    theatre_->SetPaused(true);
    for (int i = 0; i < 3 * frames; ++i)
        ASSERT_NE(theatre_->ShowFrame(), nullptr) << "a paused replay stays on the screen";
    ASSERT_NE(theatre_->liveInput(), nullptr);
    EXPECT_EQ(theatre_->current(), first);
    theatre_->SetPaused(false);
    theatre_->ShowFrame();
    theatre_->Leave();
    EXPECT_EQ(theatre_->ShowFrame(), nullptr);
    EXPECT_EQ(how, WatchEnd::Left);
    EXPECT_FALSE(theatre_->watching());
    EXPECT_EQ(theatre_->liveInput(), nullptr);
}

TEST_F(Theatre, AFileThatCannotBePlayedStartsNothing) {
    KeptReplay damaged = theatre_->Kept().front();
    std::string bytes = ReadAll(damaged.path);
    bytes.resize(bytes.size() - 4);
    std::ofstream(damaged.path, std::ios::binary) << bytes;
    bool called = false;
    EXPECT_FALSE(theatre_->Watch(damaged, [&](WatchEnd) { called = true; }).ok());
    EXPECT_FALSE(theatre_->watching());
    EXPECT_EQ(theatre_->ShowFrame(), nullptr);
    EXPECT_FALSE(called);
    EXPECT_EQ(theatre_->Kept().size(), 1u) << "the damaged file is left out";
}

} // namespace
