// The panels' "Watch replay" and "Share replay", and the banner over a replay, against a theatre of
// the test's own that keeps what it is asked.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleControler.h"
#include "common/GameNames.h"
#include "common/ReplayTheatre.h"
#include "content/ReplayScreens.h"
#include "frontend/RunRecord.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/UI.h"
#include "tests/support/GameHarness.h"

namespace {

using ObjectNames::Path;

class StandInTheatre : public ReplayTheatre {
  public:
    StandInTheatre() { Install(this); }
    ~StandInTheatre() override { Install(nullptr); }

    std::vector<KeptReplay> kept;
    std::vector<KeptReplay> watched;
    std::function<void(WatchEnd)> ended;
    bool refuses = false;
    int leaves = 0;
    gh::Input live;

    std::vector<KeptReplay> Kept() override { return kept; }
    gh::Status Watch(const KeptReplay& replay, std::function<void(WatchEnd)> whenEnded) override {
        if (refuses) return gh::Status::Fail("damaged");
        watched.push_back(replay);
        ended = std::move(whenEnded);
        watching_ = true;
        return gh::Status::Ok();
    }
    void Leave() override { ++leaves; }
    bool watching() const override { return watching_; }
    void SetPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }
    void SetSpeed(int framesPerFrame) override { speed_ = std::clamp(framesPerFrame, 1, kMaxSpeed); }
    int speed() const override { return speed_; }
    std::optional<KeptReplay> current() const override {
        return watching_ ? std::optional<KeptReplay>(watched.back()) : std::nullopt;
    }
    void SetDecorator(std::function<void(gh::Scene&)>) override {}
    const gh::Input* liveInput() const override { return watching_ ? &live : nullptr; }

    void End(WatchEnd how) {
        watching_ = false;
        if (ended) ended(how);
    }
    /// The player taps a key on the frame on show.
    void Tap(int key) {
        live.keyboard.Set(gh::InputSource::Keyboard, key, true);
        live.Sample();
        live.keyboard.Set(gh::InputSource::Keyboard, key, false);
    }

  private:
    bool watching_ = false;
    bool paused_ = false;
    int speed_ = 1;
};

class ReplayPanels : public ::testing::Test {
  protected:
    StandInTheatre theatre;
    std::unique_ptr<GameHarness> game;

    void SetUp() override {
        game = std::make_unique<GameHarness>();
        game->Start(SceneNames::Battle);
        game->Frames(1);
    }
    BattleControler& bc() { return *game->scene().FindObjectOfType<BattleControler>(); }
    /// A kept bout whose file exists, as the theatre would list it.
    KeptReplay Bout(int number) {
        KeptReplay bout{(game->dataDir() / ("bout-" + std::to_string(number) + ".txt")).string(),
                        "Kaelen",
                        "Mara",
                        1,
                        number,
                        true,
                        42};
        std::ofstream(bout.path) << "grimhollow-replay\n";
        return bout;
    }
    gh::Button* ButtonAt(const std::string& path) {
        const auto found = game->scene().FindByPathSuffix(path);
        return found.size() == 1 ? found.front()->GetComponent<gh::Button>() : nullptr;
    }
    std::string TextAt(const std::string& path) {
        const auto found = game->scene().FindByPathSuffix(path);
        const gh::Text* text = found.size() == 1 ? found.front()->GetComponent<gh::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
};

struct PanelCase {
    const char* panel;
    void (BattleControler::*raise)();
};
constexpr PanelCase kPanels[] = {{ObjectNames::successPannel, &BattleControler::showSuccess},
                                 {ObjectNames::failPannel, &BattleControler::showFail},
                                 {ObjectNames::championPannel, &BattleControler::showChampion}};

TEST_F(ReplayPanels, EachPanelWatchesTheNewestKeptBoutAndIsUpAsItWasWhenTheReplayEnds) {
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.panel);
        const std::string watch = Path({c.panel, ObjectNames::watchReplay});
        const std::string share = Path({c.panel, ObjectNames::shareReplay});

        // Nothing kept: both buttons stand greyed and a press by path finds nothing to press.
        theatre.kept.clear();
        (bc().*c.raise)();
        game->Frames(1);
        ASSERT_NE(ButtonAt(watch), nullptr);
        EXPECT_FALSE(ButtonAt(watch)->interactable());
        EXPECT_FALSE(ButtonAt(share)->interactable());
        EXPECT_FALSE(game->Press(watch));

        // Raised again with bouts kept, newest first: the newest is the one watched.
        game->scene().FindByPathSuffix(c.panel).front()->SetActive(false);
        theatre.kept = {Bout(3), Bout(2)};
        theatre.watched.clear();
        (bc().*c.raise)();
        game->Frames(1);
        EXPECT_TRUE(ButtonAt(share)->interactable());
        ASSERT_TRUE(game->Press(watch));
        ASSERT_EQ(theatre.watched.size(), 1u);
        EXPECT_EQ(theatre.watched[0], theatre.kept[0]);
        // A second press while it plays starts nothing more.
        ButtonAt(watch)->Press();
        EXPECT_EQ(theatre.watched.size(), 1u);

        for (WatchEnd end : {WatchEnd::Finished, WatchEnd::Left}) {
            theatre.End(end);
            game->Frames(1);
            EXPECT_TRUE(game->scene().FindByPathSuffix(c.panel).front()->activeSelf());
            EXPECT_EQ(game->engine().time().timeScale(), 0);
            EXPECT_EQ(TextAt(Path({c.panel, ObjectNames::replayNote})), "");
            ASSERT_TRUE(game->Press(watch)) << "the bout can be watched again";
        }
        theatre.End(WatchEnd::Failed);
        EXPECT_EQ(TextAt(Path({c.panel, ObjectNames::replayNote})),
                  "The replay could not be played to its end.");
        game->scene().FindByPathSuffix(c.panel).front()->SetActive(false);
    }
}

TEST_F(ReplayPanels, AFileTheTheatreRefusesPlaysNothingAndSaysSo) {
    theatre.kept = {Bout(1)};
    theatre.refuses = true;
    bc().showFail();
    game->Frames(1);
    ASSERT_TRUE(game->Press(Path({ObjectNames::failPannel, ObjectNames::watchReplay})));
    EXPECT_FALSE(theatre.watching());
    EXPECT_EQ(TextAt(Path({ObjectNames::failPannel, ObjectNames::replayNote})),
              "This replay cannot be played.");
}

TEST_F(ReplayPanels, ShareHandsTheKeptFileToTheShareSheet) {
    theatre.kept = {Bout(4)};
    bc().showSuccess();
    game->Frames(1);
    game->ClearEvents();
    ASSERT_TRUE(game->Press(Path({ObjectNames::successPannel, ObjectNames::shareReplay})));
    const auto shares = game->EventsOf("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].FieldText("file"), theatre.kept[0].path);
    EXPECT_EQ(shares[0].FieldText("subject"), "Grimhollow replay: Kaelen vs Mara");
    EXPECT_NE(TextAt(Path({ObjectNames::successPannel, ObjectNames::replayNote})).find(theatre.kept[0].path),
              std::string::npos);

    // A kept file gone from the disk since it was listed: nothing is shared, and the player is told.
    std::filesystem::remove(theatre.kept[0].path);
    game->ClearEvents();
    ASSERT_TRUE(game->Press(Path({ObjectNames::successPannel, ObjectNames::shareReplay})));
    EXPECT_TRUE(game->EventsOf("share").empty());
    EXPECT_EQ(TextAt(Path({ObjectNames::successPannel, ObjectNames::replayNote})),
              "The replay could not be shared.");
}

TEST_F(ReplayPanels, TheBannerSaysWhatPlaysAndItsKeysAndButtonsPauseSpeedUpAndLeave) {
    theatre.kept = {Bout(2)};
    ASSERT_TRUE(theatre.Watch(theatre.kept[0], nullptr));
    DecorateReplay(game->scene());
    game->Frames(1);
    const std::string banner = ReplayTheatre::kBannerRoot;
    EXPECT_EQ(TextAt(Path({banner, "Strip", "Match"})), "Kaelen vs Mara \u00b7 Emberpit \u00b7 bout 2");

    struct Step {
        const char* what;
        int key;            // tapped on the live input, or 0
        const char* button; // pressed by path, or nullptr
        bool paused;
        int speed;
        int leaves;
        const char* title;
        const char* pauseLabel;
        const char* speedLabel;
    };
    const Step steps[] = {
        {"as it starts", 0, nullptr, false, 1, 0, "REPLAY", "Pause", "Speed 1\u00d7"},
        {"Space", gh::KeyCode::Space, nullptr, true, 1, 0, "REPLAY \u00b7 PAUSED", "Play", "Speed 1\u00d7"},
        {"P", gh::KeyCode::Letter('p'), nullptr, false, 1, 0, "REPLAY", "Pause", "Speed 1\u00d7"},
        {"2", gh::KeyCode::Letter('2'), nullptr, false, 2, 0, "REPLAY \u00b7 2\u00d7", "Pause",
         "Speed 2\u00d7"},
        {"the pause button", 0, ObjectNames::TogglePause, true, 2, 0, "REPLAY \u00b7 PAUSED", "Play",
         "Speed 2\u00d7"},
        {"the speed button", 0, ObjectNames::ToggleSpeed, true, 1, 0, "REPLAY \u00b7 PAUSED", "Play",
         "Speed 1\u00d7"},
        {"Escape", gh::KeyCode::Escape, nullptr, true, 1, 1, "REPLAY \u00b7 PAUSED", "Play", "Speed 1\u00d7"},
        {"the leave button", 0, ObjectNames::LeaveReplay, true, 1, 2, "REPLAY \u00b7 PAUSED", "Play",
         "Speed 1\u00d7"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.key) theatre.Tap(s.key);
        if (s.button) {
            ASSERT_TRUE(game->Press(Path({banner, "Controls", s.button})));
        }
        game->Frames(1);
        // The tap is the frame's alone: the next frame on show does not see it again.
        theatre.live.Sample();
        game->Frames(1);
        EXPECT_EQ(theatre.paused(), s.paused);
        EXPECT_EQ(theatre.speed(), s.speed);
        EXPECT_EQ(theatre.leaves, s.leaves);
        EXPECT_EQ(TextAt(Path({banner, "Strip", "Title"})), s.title);
        EXPECT_EQ(TextAt(Path({banner, "Controls", ObjectNames::TogglePause, "Label"})), s.pauseLabel);
        EXPECT_EQ(TextAt(Path({banner, "Controls", ObjectNames::ToggleSpeed, "Label"})), s.speedLabel);
    }
}

TEST(ReplayRunSummary, TheSelectionsSummaryOfAnEndedRunWatchesAndSharesItsLastBout) {
    StandInTheatre theatre;
    GameHarness game;
    theatre.kept = {{(game.dataDir() / "last.txt").string(), "Kaelen", "Kaelen", 3, 2, true, 30}};
    std::ofstream(theatre.kept[0].path) << "grimhollow-replay\n";
    RunRecord::Begin("Kaelen");
    RunRecord::End();
    game.Start(SceneNames::CharacterSelection);
    game.Frames(2);
    ASSERT_TRUE(game.Press(Path({ObjectNames::runSummary, ObjectNames::watchReplay})));
    ASSERT_EQ(theatre.watched.size(), 1u);
    theatre.End(WatchEnd::Finished);
    game.Frames(1);
    ASSERT_TRUE(game.Press(Path({ObjectNames::runSummary, ObjectNames::shareReplay})));
    EXPECT_EQ(game.EventsOf("share").size(), 1u);
    // The card is still up, with its own way out.
    EXPECT_TRUE(game.Press(Path({ObjectNames::runSummary, ObjectNames::CloseSummary})));
}

} // namespace
