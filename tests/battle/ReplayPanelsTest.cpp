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
#include "frontend/ReplayBanner.h"
#include "frontend/RunRecord.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/image/Png.h"
#include "platform/ui/UI.h"
#include "tests/support/GameHarness.h"
#include "tests/support/OffscreenGpu.h"

namespace {

using ObjectNames::Path;

// Plays nothing: it records what the panels and the banner ask of it, and the test decides through
// End and ShowFrame when a replay ends and when a frame is shown.
class StandInTheatre : public ReplayTheatre {
  public:
    // Makes this object the theatre the game talks to, and the destructor takes it out again, so
    // no pointer to it outlives it. Only one may exist at a time, since a second would replace the
    // first.
    StandInTheatre() { Install(this); }
    ~StandInTheatre() override { Install(nullptr); }

    std::vector<KeptReplay> kept;
    // Grows only when Watch accepts a replay, so its size is the number of replays started.
    std::vector<KeptReplay> watched;
    // The panel's callback, kept from Watch until the test calls End.
    std::function<void(WatchEnd)> ended;
    bool refuses = false;
    int leaves = 0;
    // Apart from the engine's input: keys tapped here reach the banner through liveInput, not
    // through the scene's own controls.
    gh::Input live;

    std::vector<KeptReplay> Kept() override { return kept; }
    gh::Status Watch(const KeptReplay& replay, std::function<void(WatchEnd)> whenEnded) override {
        // Refuses before anything is stored, so watched, ended and watching_ stay as they were.
        // The text of the status is what the panel puts in its note.
        if (refuses) return gh::Status::Fail("damaged");
        watched.push_back(replay);
        ended = std::move(whenEnded);
        watching_ = true;
        return gh::Status::Ok();
    }
    // Only counts. The replay goes on, so one test can ask to leave twice and see both requests.
    void Leave() override { ++leaves; }
    bool watching() const override { return watching_; }
    void SetPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }
    void SetSpeed(int framesPerFrame) override { speed_ = std::clamp(framesPerFrame, 1, kMaxSpeed); }
    int speed() const override { return speed_; }
    // watching_ is set only after a replay is pushed, so back() has an element to return. Clear
    // watched only once the replay has ended, or this breaks.
    std::optional<KeptReplay> current() const override {
        return watching_ ? std::optional<KeptReplay>(watched.back()) : std::nullopt;
    }
    // Only kept; nothing calls it until the test does, with the scene it wants dressed.
    void SetDecorator(std::function<void(gh::Scene&)> decorate) override { decorator = std::move(decorate); }
    const gh::Input* liveInput() const override { return watching_ ? &live : nullptr; }
    void SetEachShownFrame(std::function<void()> each) override { eachShownFrame = std::move(each); }
    std::function<void(gh::Scene&)> decorator;
    std::function<void()> eachShownFrame;

    // watching_ goes false before the callback, so the panel already sees a theatre at rest. The
    // callback may be null, as in the banner's test, and is then skipped.
    void End(WatchEnd how) {
        watching_ = false;
        if (ended) ended(how);
    }
    /// A frame shown, on which the player taps `key` (0: none), as the theatre shows it: the live
    /// input sampled, then the each-frame step.
    void ShowFrame(int key = 0) {
        // Down before the sample and up after it: this sample sees the key held and the next one
        // sees it released, which makes the tap last exactly one shown frame.
        if (key) live.keyboard.Set(gh::InputSource::Keyboard, key, true);
        live.Sample();
        if (key) live.keyboard.Set(gh::InputSource::Keyboard, key, false);
        if (eachShownFrame) eachShownFrame();
    }

  private:
    bool watching_ = false;
    bool paused_ = false;
    int speed_ = 1;
};

class ReplayPanels : public ::testing::Test {
  protected:
    // Declared before the game, so it is installed before the game is built and destroyed after
    // it. The other way round, a game being torn down could reach a theatre that is gone.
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
        // The number goes into the file name and into the bout's own field, so two bouts are told
        // apart when compared, and Bout(2) reads "bout 2" on the banner.
        KeptReplay bout{(game->dataDir() / ("bout-" + std::to_string(number) + ".txt")).string(),
                        "Kaelen",
                        "Mara",
                        1,
                        number,
                        true,
                        42};
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before its path is used. One line is enough here, as this theatre does not read it.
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
    // The method that raises the panel, so the same steps run over each of them.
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

        // Nothing kept: the buttons stay pressable (what the game traces never hangs on the kept
        // files), and the panel says there is nothing to watch or share.
        theatre.kept.clear();
        (bc().*c.raise)();
        game->Frames(1);
        // Empties the recorded events, so the check that nothing was shared looks at this panel's
        // presses alone.
        game->ClearEvents();
        ASSERT_TRUE(game->Press(watch));
        EXPECT_EQ(TextAt(Path({c.panel, ObjectNames::replayNote})), "No bout has been kept to watch.");
        ASSERT_TRUE(game->Press(share));
        EXPECT_EQ(TextAt(Path({c.panel, ObjectNames::replayNote})), "No bout has been kept to share.");
        EXPECT_TRUE(theatre.watched.empty());
        EXPECT_TRUE(game->EventsOf("sharefile").empty());

        // Raised again with bouts kept, newest first: the newest is the one watched.
        game->scene().FindByPathSuffix(c.panel).front()->SetActive(false);
        theatre.kept = {Bout(3), Bout(2)};
        (bc().*c.raise)();
        game->Frames(1);
        EXPECT_EQ(TextAt(Path({c.panel, ObjectNames::replayNote})), "") << "a new showing, a clean note";
        ASSERT_TRUE(game->Press(watch));
        ASSERT_EQ(theatre.watched.size(), 1u);
        EXPECT_EQ(theatre.watched[0], theatre.kept[0]);
        // A second press while it plays starts nothing more.
        ASSERT_TRUE(game->Press(watch));
        EXPECT_EQ(theatre.watched.size(), 1u);

        // Each pass ends the replay under way and starts another, so the next pass has one to end.
        // The list of watched bouts grows from 1 to 3, and the third replay is the one that fails
        // below.
        for (WatchEnd end : {WatchEnd::Finished, WatchEnd::Left}) {
            theatre.End(end);
            game->Frames(1);
            EXPECT_TRUE(game->scene().FindByPathSuffix(c.panel).front()->activeSelf());
            // The panel had stopped time before the replay, and it must still be stopped
            // afterwards, or the fight would run behind the panel.
            EXPECT_EQ(game->engine().time().timeScale(), 0);
            EXPECT_EQ(TextAt(Path({c.panel, ObjectNames::replayNote})), "");
            ASSERT_TRUE(game->Press(watch)) << "the bout can be watched again";
        }
        // No frame runs between this and the check, so the note has to be written by the callback
        // itself.
        theatre.End(WatchEnd::Failed);
        EXPECT_EQ(TextAt(Path({c.panel, ObjectNames::replayNote})),
                  "The replay played differently from the bout and was stopped.");
        // Hides the panel and forgets the watched bouts, so the next panel starts alone and its
        // count begins at 0 again.
        game->scene().FindByPathSuffix(c.panel).front()->SetActive(false);
        theatre.watched.clear();
    }
}

TEST_F(ReplayPanels, AFileTheTheatreRefusesPlaysNothingAndSaysSo) {
    theatre.kept = {Bout(1)};
    theatre.refuses = true;
    bc().showFail();
    game->Frames(1);
    ASSERT_TRUE(game->Press(Path({ObjectNames::failPannel, ObjectNames::watchReplay})));
    // Pressing the button still succeeds; it is the theatre that turns the file down, and the
    // panel adds the theatre's reason to its own words.
    EXPECT_FALSE(theatre.watching());
    EXPECT_EQ(TextAt(Path({ObjectNames::failPannel, ObjectNames::replayNote})),
              "This replay cannot be played: damaged");
}

TEST_F(ReplayPanels, ShareHandsTheKeptFileToTheShareSheet) {
    theatre.kept = {Bout(4)};
    bc().showSuccess();
    game->Frames(1);
    // Leaves only the events from the press on, so exactly one share is expected.
    game->ClearEvents();
    ASSERT_TRUE(game->Press(Path({ObjectNames::successPannel, ObjectNames::shareReplay})));
    const auto shares = game->EventsOf("sharefile");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].FieldText("file"), theatre.kept[0].path);
    EXPECT_EQ(shares[0].FieldText("subject"), "Grimhollow replay: Kaelen vs Mara");
    // Only the path is looked for in the note, so its wording may change without breaking this.
    EXPECT_NE(TextAt(Path({ObjectNames::successPannel, ObjectNames::replayNote})).find(theatre.kept[0].path),
              std::string::npos);

    // A kept file gone from the disk since it was listed: nothing is shared, and the player is told.
    std::filesystem::remove(theatre.kept[0].path);
    game->ClearEvents();
    ASSERT_TRUE(game->Press(Path({ObjectNames::successPannel, ObjectNames::shareReplay})));
    EXPECT_TRUE(game->EventsOf("sharefile").empty());
    EXPECT_EQ(TextAt(Path({ObjectNames::successPannel, ObjectNames::replayNote})),
              "The replay could not be shared.");
}

TEST_F(ReplayPanels, TheBannerSaysWhatPlaysAndItsKeysAndButtonsPauseSpeedUpAndLeave) {
    theatre.kept = {Bout(2)};
    // Hands the theatre the decorator that builds the banner. This theatre merely keeps it, so the
    // test calls it on the game's scene once a replay is being watched.
    ReplayBanner::DressTheatre(theatre, DecorateReplay);
    ASSERT_TRUE(theatre.Watch(theatre.kept[0], nullptr));
    theatre.decorator(game->scene());
    game->Frames(1);
    const std::string banner = ReplayTheatre::kBannerRoot;
    // The line is put together from the kept bout: both fighters, the name of its stage and its
    // number.
    EXPECT_EQ(TextAt(Path({banner, "Strip", "Match"})), "Kaelen vs Mara \u00b7 Emberpit \u00b7 bout 2");

    // One action and all that must hold after it. The state carries over from row to row, so the
    // order of the rows matters and a new row must start from what the row before it left.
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
    // Speed and pause are independent: "2" sets speed 2, the pause button keeps it, and the speed
    // button brings it back to 1 while still paused. While paused the title says only that; the
    // speed is then read from its button. Escape and the leave button each add one to leaves.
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
        // Paused, the replay's scene runs no frames: the shown frames' step alone plays it on.
        if (s.key) theatre.ShowFrame(s.key);
        if (s.button) {
            ASSERT_TRUE(game->Press(Path({banner, "Controls", s.button})));
        }
        // The tap is the frame's alone: the next frame on show does not see it again.
        theatre.ShowFrame();
        EXPECT_EQ(theatre.paused(), s.paused);
        EXPECT_EQ(theatre.speed(), s.speed);
        EXPECT_EQ(theatre.leaves, s.leaves);
        EXPECT_EQ(TextAt(Path({banner, "Strip", "Title"})), s.title);
        EXPECT_EQ(TextAt(Path({banner, "Controls", ObjectNames::TogglePause, "Label"})), s.pauseLabel);
        EXPECT_EQ(TextAt(Path({banner, "Controls", ObjectNames::ToggleSpeed, "Label"})), s.speedLabel);
    }
}

struct Screen {
    const char* name;
    int width, height;
};
constexpr Screen kScreens[] = {{"4:3", 1024, 768}, {"16:9", 1280, 720}, {"20:9", 1600, 720}};

// Half a pixel of slack on each side for rounding in the layout: with the outer edge at 0, an
// inner edge at -0.4 is inside and one at -0.6 is not.
bool Inside(const gh::Rect& inner, const gh::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f && inner.y + inner.h <= outer.y + outer.h + 0.5f;
}
// Strict comparisons, so rectangles that only touch do not overlap: one from 0 to 100 and one
// starting at 100 are clear of each other.
bool Overlap(const gh::Rect& a, const gh::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// On every screen the replay's buttons and the share line lie inside the panel's frame, clear of the
// panel's other buttons, and the arrows and the pad's d-pad reach them from the panel's main button.
TEST_F(ReplayPanels, TheReplayButtonsFitEachPanelOnEveryScreenAndTheFocusReachesThem) {
    theatre.kept = {Bout(1)};
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.panel);
        (bc().*c.raise)();
        gh::Object& panel = *game->scene().FindByPathSuffix(c.panel).front();
        auto& ui = game->scene().System<gh::UISystem>();
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(screen.name);
            // The new size is followed by a frame before anything is measured, and rectOf is given
            // the same size, so the rectangles belong to this screen.
            ui.SetScreenSize(float(screen.width), float(screen.height));
            game->Frames(1);
            auto rectOf = [&](const gh::Object& o) {
                return o.GetComponent<gh::UIRect>()->ComputeRect(float(screen.width), float(screen.height));
            };
            const gh::Rect frame = rectOf(*panel.FindChild("Frame"));
            EXPECT_TRUE(Inside(frame, {0, 0, float(screen.width), float(screen.height)}));
            // Gathered by component among the panel's direct children, not by name, so a button
            // added to a panel later is checked too.
            std::vector<std::pair<std::string, gh::Rect>> buttons;
            for (std::size_t i = 0; i < panel.ChildCount(); ++i)
                if (const gh::Object* child = panel.Child(i); child->GetComponent<gh::Button>())
                    buttons.emplace_back(child->name(), rectOf(*child));
            const gh::Rect note = rectOf(*panel.FindChild(ObjectNames::replayNote));
            EXPECT_TRUE(Inside(note, frame));
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                EXPECT_TRUE(Inside(buttons[i].second, frame)) << buttons[i].first;
                EXPECT_FALSE(Overlap(buttons[i].second, note)) << buttons[i].first;
                // Starts behind i, so each pair is compared once and no button with itself.
                for (std::size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(Overlap(buttons[i].second, buttons[j].second))
                        << buttons[i].first << " and " << buttons[j].first;
            }
        }
        // Down from the main button, then right: watch, then share.
        ASSERT_TRUE(ui.MoveFocus({0, 1}));
        ASSERT_TRUE(ui.MoveFocus({0, 1}));
        // FocusedButton gives a pointer that is read on the next line, so a lost focus must stop
        // the test here.
        ASSERT_NE(ui.FocusedButton(), nullptr);
        EXPECT_EQ(ui.FocusedButton()->object().name(), ObjectNames::watchReplay);
        ASSERT_TRUE(ui.MoveFocus({1, 0}));
        EXPECT_EQ(ui.FocusedButton()->object().name(), ObjectNames::shareReplay);
        ASSERT_TRUE(ui.PressFocused());
        // The events are not cleared between panels, so the last one is this panel's share.
        EXPECT_EQ(game->EventsOf("sharefile").back().FieldText("file"), theatre.kept[0].path);
        panel.SetActive(false);
        // Undoes the widest screen for the next panel, whose raising should not depend on the last
        // size measured.
        ui.SetScreenSize(1280, 720);
    }
}

/// The game's screen at 1280x720 and 1600x720, as DIR/NAME_WxH.png.
void WritePictures(GameHarness& game, const std::string& dir, const std::string& name) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        game.scene().System<gh::UISystem>().SetScreenSize(float(w), float(h));
        // Lets the layout settle at the new size before the picture is taken.
        game.Frames(1);
        gh::RgbaImage image;
        OffscreenGpu& gpu = OffscreenGpu::Get();
        // A failed ASSERT returns from this helper only. The failure is recorded, and the caller
        // goes on to its next picture.
        ASSERT_TRUE(gpu.picture().Capture(gpu.renderer(), game.scene(), nullptr, w, h, &image));
        ASSERT_TRUE(gh::WritePng(std::string(dir)
                                     .append("/")
                                     .append(name)
                                     .append("_")
                                     .append(std::to_string(w))
                                     .append("x")
                                     .append(std::to_string(h))
                                     .append(".png"),
                                 image.width, image.height, image.rgba));
    }
}

// A tool more than a test: GH_REPLAY_PICTURES=DIR writes the panels with their replay buttons and
// the banner over a bout, at 1280x720 and 1600x720, for looking at them.
TEST_F(ReplayPanels, WritesThePanelsAndTheBannerForReviewWhenAsked) {
    const char* dir = std::getenv("GH_REPLAY_PICTURES");
    if (!dir) GTEST_SKIP() << "GH_REPLAY_PICTURES names no folder";
    GH_REQUIRE_GPU();
    theatre.kept = {Bout(2)};
    auto write = [&](const std::string& name) { WritePictures(*game, dir, name); };
    for (const PanelCase& c : kPanels) {
        (bc().*c.raise)();
        // Shares before the picture is taken, so that one panel is seen with its note filled in.
        if (c.raise == &BattleControler::showSuccess) {
            ASSERT_TRUE(game->Press(Path({c.panel, ObjectNames::shareReplay})));
        }
        write(c.panel);
        game->scene().FindByPathSuffix(c.panel).front()->SetActive(false);
    }
    // The banner over a bout in full swing.
    game->engine().time().SetTimeScale(1.5f);
    ASSERT_TRUE(game->Press(Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
    game->Frames(200);
    ReplayBanner::DressTheatre(theatre, DecorateReplay);
    ASSERT_TRUE(theatre.Watch(theatre.kept[0], nullptr));
    theatre.decorator(game->scene());
    write("replay");
    // One key for each shown frame: Space pauses, then "2" raises the speed, so the second picture
    // shows the banner paused at double speed.
    for (int key : {int{gh::KeyCode::Space}, gh::KeyCode::Letter('2')})
        theatre.ShowFrame(key);
    write("replay_paused_fast");
}

TEST(ReplayRunSummary, TheSelectionsSummaryOfAnEndedRunWatchesAndSharesItsLastBout) {
    // Declared before the game for the same reason as in the fixture: installed first, destroyed
    // last.
    StandInTheatre theatre;
    GameHarness game;
    theatre.kept = {{(game.dataDir() / "last.txt").string(), "Kaelen", "Kaelen", 3, 2, true, 30}};
    std::ofstream(theatre.kept[0].path) << "grimhollow-replay\n";
    // A run begun and ended at once is enough of a record for the selection to show its summary.
    // Both calls come before the scene starts, because the summary belongs to a run already over.
    RunRecord::Begin("Kaelen");
    RunRecord::End();
    game.Start(SceneNames::CharacterSelection);
    game.Frames(2);
    ASSERT_TRUE(game.Press(Path({ObjectNames::runSummary, ObjectNames::watchReplay})));
    ASSERT_EQ(theatre.watched.size(), 1u);
    // Ends the replay before sharing, so the card is pressed in the state a player comes back to.
    theatre.End(WatchEnd::Finished);
    game.Frames(1);
    ASSERT_TRUE(game.Press(Path({ObjectNames::runSummary, ObjectNames::shareReplay})));
    EXPECT_EQ(game.EventsOf("sharefile").size(), 1u);
    // Pictures are an extra here: with no folder named or no usable GPU they are left out and the
    // checks still count, instead of the whole test being skipped.
    if (const char* dir = std::getenv("GH_REPLAY_PICTURES"); dir && OffscreenGpu::Get().skipReason().empty())
        WritePictures(game, dir, ObjectNames::runSummary);
    // The card is still up, with its own way out.
    EXPECT_TRUE(game.Press(Path({ObjectNames::runSummary, ObjectNames::CloseSummary})));
}

} // namespace
