/*
 * Checks the runner from its parts to the whole: script parsing, the reading of script files,
 * command-line options, and then the exit codes of the real executable. The parser and option
 * tests call the functions directly and look at the reason of a refusal. The RunnerExit tests
 * instead write a script, start the game through the shell and judge it by exit code and output.
 * There, 0 is a normal end, 2 bad input, 3 an until that ran out, 4 a failed press and 5 an output
 * file that could not be written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Options.h"
#include "app/Script.h"
#include "common/GameNames.h"

namespace {

struct ScriptCase {
    const char* text;
    bool ok;
    const char* errorPart; // what the message must name
};

TEST(Script, ParsesEveryCommandAndNamesTheBadLine) {
    const ScriptCase cases[] = {
        {"frames 10\nseconds 1.5\n# comment\n\nquit\n", true, ""},
        {"until text path=Canvas/Timer text=\"Loading complete\" within 30", true, ""},
        {"press failPannel/gmRestart\ntouch Slash 3\naxis Horizontal -0.9 20\nkey Escape\nkey e 2", true, ""},
        {"ads VideoNetwork result Skipped\nads KeyedNetwork empty", true, ""},
        {"frames 1\nframes ten\n", false, ":2:"},
        {"jump 3", false, "unknown command 'jump'"},
        {"until", false, ":1:"},
        {"until scene name=Battle within", false, ":1:"},
        {"axis Horizontal 2", false, ":1:"},
        {"key F1", false, ":1:"},
        {"ads KeyedNetwork result Finished", false, ":1:"},
        {"ads Nobody ready", false, ":1:"},
        {"until log text=\"open", false, "unterminated quote"},
        // Line endings of any editor, and a byte-order mark in front; the bad line is still named.
        {"\xef\xbb\xbf"
         "frames 1\r\nframes 2\r\n",
         true, ""},
        {"\xef\xbb\xbf"
         "frames 1\r\n\r\nframes x\r\n",
         false, ":3:"},
        {"frames 1\rframes 2\rframes x\r", false, ":3:"},
        {"frames 1\n\rframes x", false, ":3:"},
        // Only finite numbers.
        {"seconds inf", false, ":1:"},
        {"seconds nan", false, ":1:"},
        {"axis Horizontal nan", false, ":1:"},
        {"axis Horizontal -infinity 3", false, ":1:"},
        // Only the controls the game has: a misspelt name would be held and never read.
        {"frames 1\naxis Sideways 0.5", false, "s.txt:2: axis takes Horizontal or Vertical, got 'Sideways'"},
        {"touch NoSuchButton", false,
         "s.txt:1: touch takes Defend, Slash, Launcher, Kick, Fire1 or Jump, got "
         "'NoSuchButton'"},
        {"touch slash", false, ":1:"},
        {"axis Vertical 1\ntouch Fire1\ntouch Jump 2\ntouch Defend\ntouch Launcher\ntouch Kick", true, ""},
    };
    for (const auto& c : cases) {
        auto script = ParseScript(c.text, "s.txt");
        EXPECT_EQ(script.ok(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(script.reason().find(c.errorPart), std::string::npos) << script.reason();
        }
    }
}

TEST(Script, UntilKeepsQuotedValuesAndTheFrameLimit) {
    // The quoted value keeps its space, and the trailing # comment is not part of the command.
    auto script = ParseScript("until log text=\"Loading complete\" within 12 # waits\n", "s");
    ASSERT_TRUE(script);
    const auto& c = script->commands.at(0);
    EXPECT_EQ(c.name, "log");
    ASSERT_EQ(script->FieldsOf(c).size(), 1u);
    EXPECT_EQ(script->FieldsOf(c)[0].value, "Loading complete");
    EXPECT_EQ(c.count, 12);
}

TEST(Script, MessagesQuoteBadInputWithControlBytesEscaped) {
    // The length of 11 is given because the text holds a zero byte, at which a plain C string
    // would end and lose the rest.
    const auto script = ParseScript(std::string("jump\x01\x7f\xff\0x\x1b"
                                                "q",
                                                11),
                                    "dir\n/s.txt");
    EXPECT_FALSE(script);
    EXPECT_EQ(script.reason(), "dir\\n/s.txt:1: unknown command 'jump\\x01\\x7f\\xff\\x00x\\x1bq'");
    const auto options = ParseOptions({"--fps", "6\n0"});
    EXPECT_FALSE(options);
    EXPECT_EQ(options.reason(), "bad value '6\\n0' for --fps");
}

TEST(Script, ParsedFormStaysASmallMultipleOfTheText) {
    // The shortest lines of each kind cost the most for their size; what follows a quit is checked
    // but never kept.
    for (const std::string line : {"key a\n", "touch Kick\n", "frames 1\n", "until a b=c d=e\n", "quit\n"}) {
        // Repeats the line up to 1 MiB. For "key a", 6 bytes long, that makes 174763 commands, and
        // the limit below allows each 16 * 6 = 96 bytes in memory.
        std::string text;
        while (text.size() < (1u << 20))
            text += line;
        auto script = ParseScript(text, "s");
        ASSERT_TRUE(script) << script.reason();
        EXPECT_LE(script->Footprint(), 16 * text.size()) << line;
    }
}

TEST(Script, FilesAreRegularAndBounded) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("gh_script_files_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "ok.txt") << "frames 1\n";
    std::ofstream(dir / "big.txt").close();
    // One byte over the limit, made by resizing so that the test need not write 16 MiB itself.
    fs::resize_file(dir / "big.txt", kMaxScriptBytes + 1);
    // Opening a fifo that has no writer blocks, and /dev/zero never ends, so the kind of file has
    // to be checked before it is opened and read; otherwise this test would hang instead of
    // failing.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        fs::path path;
        const char* errorPart;
    } cases[] = {
        {dir / "ok.txt", nullptr},
        {dir, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir / "fifo", "not a regular file"},
        {dir / "big.txt", "larger than 16 MiB"},
        {dir / "missing.txt", "cannot read"},
    };
    for (const auto& c : cases) {
        const auto text = ReadScriptFile(c.path);
        EXPECT_EQ(text.ok(), c.errorPart == nullptr) << c.path;
        if (c.errorPart) {
            EXPECT_NE(text.reason().find(c.errorPart), std::string::npos) << text.reason();
        }
    }
    fs::remove_all(dir);
}

TEST(Options, RefusesBadFlagsAndValues) {
    // Covers unknown flags, missing or empty values, numbers out of range or not finite, and a
    // value given to a flag that takes none. Fighter 4 is refused here and 3 accepted below, which
    // fixes the upper end of the range.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--fps", "0"},
        {"--fps"},
        {"--character", "4"},
        {"--character", "-1"},
        {"--max-frames", "x"},
        {"--screenshot", "10"},
        {"--screenshot", "0:a.png"},
        {"--screenshot", "5:a.jpg"},
        {"--autoplay-limit", "inf"},
        {"--autoplay-limit", "nan"},
        {"--fps=0"},
        {"--fps="},
        {"--trace="},
        {"--frame-times="},
        {"--headless=yes"},
        {"--bogus=1"},
    };
    for (const auto& args : bad) {
        const auto refused = ParseOptions(args);
        EXPECT_FALSE(refused) << args[0];
        EXPECT_FALSE(refused.reason().empty());
    }
    auto o = ParseOptions({"--headless", "--character", "3", "--screenshot", "12:shot.png", "--seed", "7"});
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->devKeys);
    EXPECT_TRUE(ParseOptions({"--dev-keys"})->devKeys);
    EXPECT_EQ(o->character, 3);
    EXPECT_EQ(o->screenshots.at(0).frame, 12);
    EXPECT_EQ(o->seed, 7u);
}

TEST(Options, TakeAValueAfterAnEqualsSignAsWellAsAfterASpace) {
    // Only the first equals sign splits an argument: "--screenshot=4:a=b.png" keeps "a=b.png" as
    // its path, and a value after a space is not split at all.
    auto o = ParseOptions({"--fps=30", "--screenshot=4:a=b.png", "--data-dir", "d=e", "--seed=9"});
    ASSERT_TRUE(o) << o.reason();
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->screenshots.at(0).path, "a=b.png");
    EXPECT_EQ(o->dataDir, "d=e");
    EXPECT_EQ(o->seed, 9u);
    const auto badValue = ParseOptions({"--fps=3x"});
    EXPECT_FALSE(badValue);
    EXPECT_EQ(badValue.reason(), "bad value '3x' for --fps");
    const auto valueOfAFlag = ParseOptions({"--verbose=1"});
    EXPECT_FALSE(valueOfAFlag);
    EXPECT_EQ(valueOfAFlag.reason(), "option --verbose takes no value");
}

// The runner's exit codes, through the real executable.
class RunnerExit : public ::testing::Test {
  protected:
    // The process id and test name keep tests apart when they run in parallel. The current test is
    // already known here, because gtest constructs the fixture while that test runs.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("gh_runner_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the game on the script and returns its exit code, with standard output and error
    // together in one file. The flags go into the shell command as they are, so a caller must
    // quote special characters. Script and output are overwritten by each call, but the data
    // directory stays, so later runs in a test see what earlier ones saved.
    int Run(const std::string& script, const std::string& flags, std::string* out = nullptr) {
        auto path = dir / "script.txt";
        std::ofstream(path) << script;
        auto outPath = dir / "out.txt";
        std::string cmd = std::string(GH_GAME_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --script " + path.string() + " " + flags + " >" + outPath.string() + " 2>&1";
        int status = std::system(cmd.c_str());
        if (out) {
            std::ifstream in(outPath);
            out->assign(std::istreambuf_iterator<char>(in), {});
        }
        // A run ended by a signal has no exit code; -1 matches none of the expected ones.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(RunnerExit, CodesForEachEnding) {
    std::string out;
    EXPECT_EQ(Run("frames 3\nquit\n", ""), 0);
    EXPECT_EQ(Run("frames 2\nnonsense\n", "", &out), 2);
    EXPECT_NE(out.find(":2:"), std::string::npos) << out;
    EXPECT_EQ(Run("until log text=never within 5\n", "", &out), 3);
    EXPECT_EQ(Run("press NoSuchButton\n", ""), 4);
    EXPECT_EQ(Run("frames 1\n", "--scene NoSuchScene"), 2);
    EXPECT_EQ(Run("frames 1\n", "--nonsense"), 2);
}

TEST_F(RunnerExit, ABadValueIsQuotedOnOneLine) {
    std::string out;
    EXPECT_EQ(Run("frames 1\n", "--ads 'Video\nNetwork=ready'", &out), 2);
    EXPECT_NE(out.find("Video\\nNetwork"), std::string::npos) << out;
    EXPECT_EQ(out.find("Video\nNetwork"), std::string::npos) << out;
}

TEST_F(RunnerExit, AScriptThatIsNotARegularFileIsBadInput) {
    std::string out;
    // Run already passes its own --script, a regular file; this later one is the one that must be
    // read and refused.
    EXPECT_EQ(Run("", "--script " + dir.string(), &out), 2);
    EXPECT_NE(out.find("not a regular file"), std::string::npos) << out;
}

// A trace that cannot be written fails the run, whether it fails at once, mid-run or at the end
// (screenshots: Screenshots.AShotThatCannotBeWrittenFailsTheRun).
TEST_F(RunnerExit, ATraceThatCannotBeWrittenEndsTheRunWithCodeFive) {
    // /dev/full can be opened but refuses each write. A short trace may wait in a buffer until the
    // end, while the long run has to notice the failure on the way.
    const struct {
        const char* script;
        std::string flags;
        const char* messagePart;
    } cases[] = {
        {"frames 3\nquit\n", "--trace /dev/full", "No space left on device"},
        {"frames 100000\n", "--trace /dev/full", "No space left on device"},
        {"frames 3\n", "--trace " + (dir / "missing/trace.jsonl").string(), "cannot write the trace file"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(Run(c.script, c.flags, &out), 5) << c.flags << "\n" << out;
        EXPECT_NE(out.find(c.messagePart), std::string::npos) << out;
    }
}

// One line a frame, the first scene's building as frame 0; a log that cannot be written fails the run.
TEST_F(RunnerExit, FrameTimesAreLoggedForEveryFrame) {
    const auto log = dir / "frames.csv";
    ASSERT_EQ(Run("frames 4\nquit\n", "--frame-times " + log.string()), 0);
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "frame,scene,busy_ms,frame_ms,update_ms,draw_ms,new_states,labels");
    long expected = 0;
    while (std::getline(in, line)) {
        long frame = -1;
        char scene[64] = {};
        double busy = -1, shown = -1, update = -1, draw = -1;
        // Reads the first six of the eight columns. %63 leaves room in the 64-byte buffer for the
        // terminating zero.
        ASSERT_EQ(std::sscanf(line.c_str(), "%ld,%63[^,],%lf,%lf,%lf,%lf", &frame, scene, &busy, &shown,
                              &update, &draw),
                  6)
            << line;
        EXPECT_EQ(frame, expected++);
        EXPECT_STREQ(scene, SceneNames::MainMenu);
        EXPECT_GE(busy, 0);
        EXPECT_LE(busy, shown);
        // Rounding is off by at most 0.0005 for each value, so the three together stay within
        // 0.0015.
        EXPECT_LE(update + draw, busy + 0.002); // each rounded to a microsecond
    }
    EXPECT_GE(expected, 5) << "the first scene and four frames";
    std::string out;
    EXPECT_EQ(Run("frames 3\nquit\n", "--frame-times /dev/full", &out), 5);
    EXPECT_NE(out.find("frame times"), std::string::npos) << out;
}

TEST_F(RunnerExit, MaxFramesStopsTheRunAndTraceGoesToStandardOutput) {
    std::string out;
    // The until never matches and has no limit of its own, so only --max-frames can end the run,
    // and that counts as a normal end, not as code 3.
    EXPECT_EQ(Run("until log text=never\n", "--max-frames 5 --trace -", &out), 0);
    EXPECT_NE(out.find("{\"f\":0,\"t\":0,\"ev\":\"scene\",\"name\":\"MainMenu\"}"), std::string::npos) << out;
}

} // namespace
