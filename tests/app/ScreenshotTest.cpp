// The game's screens as a player sees them: pictures taken by the executable's --screenshot, and
// battle frames drawn in-process where a test needs to know what the layout says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "platform/image/Png.h"
#include "platform/ui/UI.h"
#include "tests/support/GameHarness.h"
#include "tests/support/OffscreenGpu.h"

namespace {

namespace fs = std::filesystem;

// Runs the real executable in a temporary directory, which is emptied before each test as well as
// removed after it, so a picture left by an earlier process with the same id cannot pass for a new
// one.
class Screenshots : public testing::Test {
  protected:
    Screenshots() : dir_(fs::temp_directory_path() / ("gh_shots_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~Screenshots() override { fs::remove_all(dir_); }

    /// Runs the game headless with `args` and, when given, a script; returns its exit code.
    int Run(const std::string& args, const std::string& script = {}, std::string* output = nullptr) {
        // Runs within one test share this data directory, so what one run saves is there for the
        // next unless the test removes it.
        std::string cmd =
            std::string(GH_GAME_BINARY) + " --headless --data-dir " + (dir_ / "data").string() + " " + args;
        // An empty script means no --script at all. The tests that leave it out pass --max-frames,
        // which ends the run.
        if (!script.empty()) {
            std::ofstream(dir_ / "script.txt") << script;
            cmd += " --script " + (dir_ / "script.txt").string();
        }
        cmd += " >" + (dir_ / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream out(dir_ / "out.txt");
        if (output) *output = std::string((std::istreambuf_iterator<char>(out)), {});
        // `system` gives a wait status. The result is -1 when the game did not exit by itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path Path(const std::string& name) const { return dir_ / name; }

    /// The last frame of a trace event of `kind` whose text contains `match`; -1 when none.
    long LastFrameOf(const fs::path& trace, const std::string& kind, const std::string& match) const {
        // The trace has one event a line, and each match overwrites the one before, so the last
        // one stays. The number begins four characters after the start of "f": and ends at the
        // comma, so {"f":12,"t":0.2 gives 12.
        std::ifstream in(trace);
        long frame = -1;
        for (std::string line; std::getline(in, line);)
            if (line.find("\"ev\":\"" + kind + "\"") != std::string::npos &&
                line.find(match) != std::string::npos)
                frame = std::stol(line.substr(line.find("\"f\":") + 4));
        return frame;
    }

  private:
    fs::path dir_;
};

// The standard deviation of brightness, taken as red plus green plus blue, from 0 to 765. One flat
// colour gives 0, and half black with half white gives 382.5. The image must have at least one
// pixel, or the mean divides by zero.
double Spread(const gh::RgbaImage& image) {
    double sum = 0, sq = 0;
    const std::size_t n = image.rgba.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        double l = image.rgba[i * 4] + image.rgba[i * 4 + 1] + image.rgba[i * 4 + 2];
        sum += l;
        sq += l * l;
    }
    const double mean = sum / static_cast<double>(n);
    return std::sqrt(sq / static_cast<double>(n) - mean * mean);
}

// The mean difference per byte, from 0 to 255. Both images must have the same size, since `b` is
// read at the positions of `a`. Alpha counts as well: where it is equal in both, the limit of 4
// used below asks for about 5.3 per colour channel.
double MeanDifference(const gh::RgbaImage& a, const gh::RgbaImage& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        sum += std::abs(a.rgba[i] - b.rgba[i]);
    return sum / static_cast<double>(a.rgba.size());
}

TEST_F(Screenshots, EveryScreenIsPicturedAndNoneIsBlankOrTheSameAsAnother) {
    // The main menu shows once the privacy policy is accepted and the loading canvas is gone; when
    // that is depends on the content, so a first run finds the frame in the trace.
    const std::string toMenu = "seconds 7\npress PrivacyPolicy/AcceptPolicy\n"
                               "until active path=LoadingCanvas on=false\nframes 5\nquit\n";
    ASSERT_EQ(Run("--trace " + Path("menu.jsonl").string(), toMenu), 0);
    // The match runs from the end of the path to the flag, so an event that switches the canvas on
    // is not taken.
    const long menuShown = LastFrameOf(Path("menu.jsonl"), "active", "LoadingCanvas\",\"on\":false");
    ASSERT_GT(menuShown, 0);
    // With the saved data gone, the picture run starts as new, like the traced one, and the same
    // script brings up the menu at the same frame.
    fs::remove_all(Path("data"));

    struct Shot {
        const char* screen;
        std::string args;
        std::string script;
    };
    const std::string fight = "frames 2\npress instructionPannel/StartOk\nframes 150\nquit\n";
    // Each picture's frame has to come before its run ends, or the run fails: 30 of 40, 4 of 6, 10
    // of 20, the menu's third of the five frames its script waits, and 140 within the fight
    // script's 2 and 150.
    const Shot shots[] = {
        {"logo", "--max-frames 40 --screenshot 30:" + Path("logo.png").string(), ""},
        {"main menu", "--screenshot " + std::to_string(menuShown + 3) + ":" + Path("menu.png").string(),
         toMenu},
        {"character selection",
         "--scene CharacterSelection --max-frames 40 --screenshot 30:" + Path("select.png").string(), ""},
        {"loading", "--scene Loading --max-frames 6 --screenshot 4:" + Path("loading.png").string(), ""},
        {"battle with HUD", "--scene Battle --screenshot 140:" + Path("battle.png").string(), fight},
        {"instruction panel", "--scene Battle --max-frames 20 --screenshot 10:" + Path("panel.png").string(),
         ""},
    };
    std::map<std::string, gh::RgbaImage> pictures;
    for (const Shot& s : shots) {
        std::string output;
        ASSERT_EQ(Run(s.args, s.script, &output), 0) << s.screen << ": " << output;
        // The file is whatever follows the last colon, so --screenshot must stay the last flag and
        // the path must hold no colon.
        const std::string file = s.args.substr(s.args.rfind(':') + 1);
        gh::RgbaImage image;
        auto read = gh::ReadPng(file, &image);
        ASSERT_TRUE(read.ok()) << s.screen << ": " << read.reason() << "\n" << output;
        EXPECT_EQ(image.width, 1280) << s.screen;
        EXPECT_EQ(image.height, 720) << s.screen;
        EXPECT_GT(Frame(image).DistinctColours(), 300) << s.screen << ": shading, type and gradients";
        EXPECT_GT(Spread(image), 20) << s.screen << ": light and dark parts";
        // Compares with each picture kept so far, which covers all 15 pairs of the six screens.
        for (const auto& [other, picture] : pictures)
            EXPECT_GT(MeanDifference(image, picture), 4) << s.screen << " looks like " << other;
        // Kept only after the comparison, as a picture differs from itself by 0. The move also
        // empties `image`.
        pictures.emplace(s.screen, std::move(image));
    }
}

TEST_F(Screenshots, AShotThatCannotBeWrittenFailsTheRun) {
    // A directory already has the picture's name, so no file can be put there.
    fs::create_directories(Path("taken.png"));
    // The three ways to fail are a frame the run never reaches, a directory that does not exist
    // and a name that is taken.
    const struct {
        std::string flags;
        std::string message;
    } cases[] = {
        {"--max-frames 5 --screenshot 50:" + Path("late.png").string(),
         "late.png not taken: the run ended at frame 5, before frame 50"},
        {"--max-frames 5 --screenshot 3:" + Path("no-such-dir/x.png").string(), "x.png not taken"},
        {"--max-frames 5 --screenshot 3:" + Path("taken.png").string(), "taken.png not taken"},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(Run(c.flags, {}, &output), 5) << c.flags;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    EXPECT_FALSE(fs::exists(Path("late.png")));
    EXPECT_TRUE(fs::is_directory(Path("taken.png")));
    // Looks through the whole test directory for names that go on after ".png.", so a partly
    // written picture under such a name would be found.
    for (const auto& entry : fs::recursive_directory_iterator(Path("")))
        EXPECT_EQ(entry.path().string().find(".png."), std::string::npos) << "left behind: " << entry.path();
}

// ---- The battle, drawn in-process --------------------------------------------------------------

class BattleScreen : public testing::Test {
  protected:
    // Leaves a running fight with the instruction panel closed. If an ASSERT fails here the test
    // body does not run, so the tests can use `bc` without checking it.
    void SetUp() override {
        GH_REQUIRE_GPU();
        game.Start(SceneNames::Battle);
        game.Frames(2);
        ASSERT_TRUE(game.Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
        bc = game.scene().FindObjectOfType<BattleControler>();
        ASSERT_NE(bc, nullptr);
        bc->Player2->pause = true; // an opponent that keeps its blade to itself
        game.Frames(150);          // past the opening banner
    }
    Frame Picture() { return OffscreenGpu::Get().Capture(game.engine()); }
    gh::Rect RectOf(const std::string& path) {
        // The rectangle is worked out for 1280 by 720 and then used as pixel positions in the
        // captured frame, so the two sizes must agree. `at(0)` throws if no object has this path.
        return game.scene().FindByPathSuffix(path).at(0)->GetComponent<gh::UIRect>()->ComputeRect(1280, 720);
    }
    // The bar's own colour, a strong red, from its dark top to its lit top edge.
    static bool HealthRed(Rgba p) { return p.r > 110 && p.r > p.g + 70 && p.r > p.b + 70; }
    // The share of a row through the bar's middle that shows health.
    static double Share(const Frame& f, const gh::Rect& bar) {
        // Counts along a strip one pixel high, so 120 red pixels in a bar 400 wide give 0.3.
        return f.Count({bar.x, bar.y + bar.h / 2, bar.w, 1}, HealthRed) / static_cast<double>(bar.w);
    }

    GameHarness game;
    BattleControler* bc = nullptr;
};

TEST_F(BattleScreen, HealthBarsSitWhereTheLayoutPutsThemAndShrinkAsHealthDrops) {
    const gh::Rect left = RectOf(ObjectNames::Path({ObjectNames::HUD, ObjectNames::LeftBar})),
                   right = RectOf(ObjectNames::Path({ObjectNames::HUD, ObjectNames::RightBar}));
    Frame full = Picture();
    EXPECT_GT(Share(full, left), 0.9) << "a full bar across its rectangle";
    EXPECT_GT(Share(full, right), 0.9);
    // Beyond it the arena may show red of its own (a glowing sky): only what the HUD adds counts.
    const gh::Rect below{left.x, left.y + left.h + 6, left.w, 20};
    gh::Object& hud = *game.scene().FindByPathSuffix(ObjectNames::HUD).at(0);
    hud.SetActive(false);
    const int arenaRed = Picture().Count(below, HealthRed);
    hud.SetActive(true);
    EXPECT_LT(full.Count(below, HealthRed) - arenaRed, below.w * below.h / 20) << "and not beyond it";

    // The HUD drains 0.01 a frame, also while the fight is frozen.
    game.engine().time().SetTimeScale(0);
    bc->Player1->health = 30;
    bc->Player2->health = 60;
    game.Frames(90);
    Frame hurt = Picture();
    EXPECT_NEAR(Share(hurt, left), 0.3, 0.05);
    EXPECT_NEAR(Share(hurt, right), 0.6, 0.05);
    // The player's bar keeps its left end, the opponent's its right end.
    EXPECT_TRUE(
        HealthRed(hurt.At(static_cast<int>(left.x + left.w * 0.1f), static_cast<int>(left.y + left.h / 2))));
    EXPECT_FALSE(
        HealthRed(hurt.At(static_cast<int>(left.x + left.w * 0.9f), static_cast<int>(left.y + left.h / 2))));
    EXPECT_TRUE(HealthRed(
        hurt.At(static_cast<int>(right.x + right.w * 0.9f), static_cast<int>(right.y + right.h / 2))));
    EXPECT_FALSE(HealthRed(
        hurt.At(static_cast<int>(right.x + right.w * 0.1f), static_cast<int>(right.y + right.h / 2))));
}

TEST_F(BattleScreen, APanelDarkensTheFightBehindIt) {
    const gh::Rect edge{0, 200, 80, 200}; // left of every panel's frame, clear of the HUD and the controls
    // Taken before the panel opens, as the measure for the dimmed picture: from 50, the pause has
    // to bring it below 35.
    const double fighting = Picture().MeanBrightness(edge);
    game.engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, true);
    game.Frames(2);
    // The key is held for two frames so that the game sees it go down, then let go so that it does
    // not stay pressed.
    game.engine().input().keyboard.Set(gh::InputSource::Script, gh::KeyCode::Escape, false);
    ASSERT_TRUE(bc->pausePannel->activeSelf());
    const double paused = Picture().MeanBrightness(edge);
    EXPECT_GT(fighting, 20) << "the arena is lit";
    EXPECT_LT(paused, fighting * 0.7) << "the pause panel's shade dims it";
    EXPECT_TRUE(OffscreenGpu::Get().renderer().lastFrame().worldVeiled)
        << "worked into the fight's colours, not blended over the whole screen";
}

} // namespace
