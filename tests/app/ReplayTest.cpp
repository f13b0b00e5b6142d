// A run recorded with --record plays again with --replay to the same trace; a file that cannot be
// played is refused whole, and a replay that strays says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "common/GameNames.h"
#include "platform/shell/AppMain.h"
#include "tests/support/Launch.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

/// The trace without the autoplayer's own lines, which a replay (played without it) does not write.
std::string GameTrace(const fs::path& path) {
    std::istringstream in(ReadAll(path));
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.find(R"("text":"autoplay: )") == std::string::npos) out += line + "\n";
    return out;
}

/// The lines of a trace that frames `first` to `last` wrote.
std::string FramesOf(const std::string& trace, std::size_t first, std::size_t last) {
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // A line that starts {"f":12, gives 12. A line without such a start makes sscanf return 0
        // and is dropped, so it cannot pass as frame 0. Both bounds are inclusive, as a bout's
        // firstFrame and lastFrame are.
        std::size_t frame = 0;
        if (std::sscanf(line.c_str(), R"({"f":%zu,)", &frame) == 1 && frame >= first && frame <= last)
            out += line + "\n";
    }
    return out;
}

void WriteText(const fs::path& path, const std::string& text) {
    // Binary mode keeps the bytes of a deflated replay as they are. The temporary stream closes at
    // the end of the statement, so the file is complete before a launch reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test an empty directory and the script of a short bout. The process id in the name
// keeps test programs that run side by side apart, and SetUp clears what an earlier process with
// the same id may have left.
class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gh_replay_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Mixes touches, both directions of the axis, keys and a button press, so a recording of
        // it holds each kind of input. The waits add up to 20 + 40 + 120 + 10 + 60 = 250 frames.
        // The press comes after Escape and ten frames, since a press that finds no active button
        // fails the run.
        WriteText(dir_ / "bout.txt", "frames 20\n"
                                     "touch Slash 3\n"
                                     "axis Horizontal 1 90\n"
                                     "frames 40\n"
                                     "key e 2\n"
                                     "touch Kick 1\n"
                                     "axis Horizontal -0.5 30\n"
                                     "frames 120\n"
                                     "key Escape\n"
                                     "frames 10\n"
                                     "press resume\n"
                                     "frames 60\n");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(Replay, ARecordedRunPlaysAgainToTheSameTrace) {
    // The first run goes straight into the battle with scripted input; the second leaves the way
    // there to the autoplayer, with adverts ready.
    const std::vector<std::vector<std::string>> runs = {
        {"--scene", SceneNames::Battle, "--character", "2", "--seed", "11", "--script",
         (dir_ / "bout.txt").string()},
        {"--autoplay", "--seed", "3", "--max-frames", "2400", "--ads", "all-ready"},
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const fs::path replay = dir_ / ("run" + std::to_string(i) + ".replay");
        std::vector<std::string> record = runs[i];
        // Each run gets its own data directory, so the second does not start from what the first
        // saved. The two trace files are shared and simply overwritten by the next run.
        record.insert(record.end(), {"--data-dir", (dir_ / ("data" + std::to_string(i))).string(), "--record",
                                     replay.string(), "--trace", (dir_ / "recorded.jsonl").string()});
        ASSERT_EQ(LaunchHeadless(record), 0);
        // No seed, scene, fighter or advert setting is given here: the replay has to take them
        // from the file.
        ASSERT_EQ(
            LaunchHeadless({"--replay", replay.string(), "--trace", (dir_ / "replayed.jsonl").string()}), 0);
        const std::string recorded = GameTrace(dir_ / "recorded.jsonl");
        // Two traces that both stopped short of the battle would also be equal, so the comparison
        // below counts only once the battle was reached.
        EXPECT_NE(recorded.find(std::string(R"("ev":"scene","name":")") + SceneNames::Battle + "\""),
                  std::string::npos);
        // Compared inside EXPECT_TRUE so that a mismatch prints this short message and not two
        // whole traces.
        EXPECT_TRUE(recorded == GameTrace(dir_ / "replayed.jsonl")) << "the replay's trace differs";
    }
}

TEST_F(Replay, EveryBoutIsKeptAndPlaysAgainToItsRecordedTrace) {
    const fs::path data = dir_ / "data";
    // There is no --record here: the game keeps the bouts by itself, under the data directory.
    ASSERT_EQ(
        LaunchHeadless({"--scene", SceneNames::Battle, "--autoplay", "--seed", "3", "--max-frames", "5400",
                        "--data-dir", data.string(), "--trace", (dir_ / "recorded.jsonl").string()}),
        0);
    const std::string recorded = GameTrace(dir_ / "recorded.jsonl");
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(data / "replays"))
        kept.push_back(entry.path());
    // A directory is listed in no fixed order. The bout number in the file names is padded with
    // zeros, so sorting by name puts the bouts in the order they were fought, which the numbering
    // check below needs.
    std::sort(kept.begin(), kept.end());
    // Seed 3 wins two bouts on the first stage and loses one on the second in these frames.
    ASSERT_EQ(kept.size(), 3u);
    int number = 0;
    for (const fs::path& file : kept) {
        SCOPED_TRACE(file.filename().string());
        const auto replay = DecodeReplay(ReadAll(file));
        ASSERT_TRUE(replay.ok()) << replay.reason();
        ASSERT_TRUE(replay->bout);
        const ReplayBout& bout = *replay->bout;
        EXPECT_EQ(bout.number, ++number);
        EXPECT_EQ(bout.fighter, "Sable");
        // Frame 0 is the building of the first scene and has no recorded input, so the frames
        // count from 1 and the last one's number equals their count: the file ends with its bout.
        EXPECT_EQ(bout.lastFrame, replay->frames.size());
        const std::string boutTrace = FramesOf(recorded, bout.firstFrame, bout.lastFrame);
        ASSERT_NE(boutTrace.find(R"("ev":"bout","op":"end")"), std::string::npos)
            << "the bout's outcome is in it";
        ASSERT_EQ(LaunchHeadless({"--replay", file.string(), "--trace", (dir_ / "replayed.jsonl").string()}),
                  0);
        EXPECT_TRUE(boutTrace ==
                    FramesOf(GameTrace(dir_ / "replayed.jsonl"), bout.firstFrame, bout.lastFrame))
            << "the bout's trace differs";
    }
    // A 100-second bout with what led up to it stays small.
    EXPECT_LT(fs::file_size(kept.back()), 20'000u);
}

TEST_F(Replay, AKeptBoutInAWindowIsShownAndHeardFromTheBoutOnAndPlaysAsRecorded) {
    // The third bout of a headless run from the main menu, kept with the two before it as its lead-up.
    const fs::path data = dir_ / "data";
    ASSERT_EQ(
        LaunchHeadless({"--autoplay", "--seed", "3", "--max-frames", "9000", "--data-dir", data.string()}),
        0);
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(data / "replays"))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 3u);
    std::sort(kept.begin(), kept.end());
    auto replay = DecodeReplay(ReadAll(kept.back()));
    ASSERT_TRUE(replay.ok() && replay->bout) << replay.reason();
    // Its first two seconds are enough to watch: the file is cut there, at a whole block of checks.
    const std::size_t block = ReplayFile::kDigestFrames;
    // Rounds down to a whole number of blocks. If a block were 60 frames and the bout began at
    // frame 1000, this would give 1120 / 60 * 60 = 1080.
    const std::size_t frames = (replay->bout->firstFrame + 120) / block * block;
    // The cut must shorten the run: resizing to a larger count would append empty frames that
    // nobody recorded.
    ASSERT_LT(frames, replay->frames.size());
    replay->frames.resize(frames);
    // The parts of a replay must agree in length: one check character per frame, one digest per
    // block, and a bout that ends on the last frame. Change one and the others have to follow
    // before encoding.
    replay->frameChecks.resize(frames);
    replay->digests.resize(frames / block);
    replay->bout->lastFrame = frames;
    WriteText(dir_ / "cut.grimreplay", EncodeReplay(*replay));

    // Runs the real executable with a window this time. SDL's offscreen driver needs no display,
    // and its disk audio driver writes the samples to a file instead of a device, which is how the
    // test can hear the bout. The variables set in front apply to this command alone.
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + (dir_ / "sound.raw").string() +
        " " + GH_GAME_BINARY + " --replay " + (dir_ / "cut.grimreplay").string() + " --frame-times " +
        (dir_ / "times.csv").string() + " 2>" + (dir_ / "err.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir_ / "err.txt");
    const std::string err = ReadAll(dir_ / "err.txt");
    // The exit code is checked first, so the test is skipped only for a run that reported no
    // window and still ended with 0.
    if (err.find("no window") != std::string::npos) GTEST_SKIP() << err;

    // The frame times list the frames shown: the first scene's build, then the bout's frames alone.
    std::istringstream times(ReadAll(dir_ / "times.csv"));
    std::vector<std::size_t> shown;
    // The header line does not start with a number, so sscanf matches nothing and it is left out.
    for (std::string line; std::getline(times, line);)
        if (std::size_t frame = 0; std::sscanf(line.c_str(), "%zu,", &frame) == 1) shown.push_back(frame);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), 0u);
    EXPECT_EQ(shown[1], replay->bout->firstFrame) << "a frame before the bout was shown";
    EXPECT_EQ(shown.back(), frames);
    // One entry for frame 0 and one for each bout frame, both ends included: with a bout from 1000
    // cut at 1080 that is 1 + 81 = 82.
    EXPECT_EQ(shown.size(), 1 + frames - replay->bout->firstFrame + 1);

    // The bout's own sound reached the speakers.
    const std::string sound = ReadAll(dir_ / "sound.raw");
    int loudest = 0;
    // Reads the file as 16-bit samples; the bound leaves out an odd last byte, and memcpy avoids
    // reading a misaligned int16_t. Widening to int before abs lets -32768 become 32768, which 16
    // bits cannot hold.
    for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, sound.data() + i, 2);
        loudest = std::max(loudest, std::abs(int(sample)));
    }
    // About 3 % of full scale: silence stays at 0 and fails.
    EXPECT_GT(loudest, 1000);
}

TEST_F(Replay, ARunInWhichTheBoutWasWatchedAgainPlaysAgainAsItWas) {
    // The player loses a bout, watches it again from the lost panel, fights on and loses the next.
    WriteText(dir_ / "watch.txt", "until active path=Panels/instructionPannel on=true within 100\n"
                                  "press Panels/instructionPannel/StartOk\n"
                                  "until active path=Panels/failPannel on=true within 20000\n"
                                  "press Panels/failPannel/watchReplay\n"
                                  "frames 3000\n"
                                  "press Panels/failPannel/gmRestart\n"
                                  "until active path=Panels/instructionPannel on=true within 2000\n"
                                  "press Panels/instructionPannel/StartOk\n"
                                  "until bout op=end within 20000\n"
                                  "frames 400\n");
    const fs::path data = dir_ / "data", replay = dir_ / "run.replay";
    ASSERT_EQ(LaunchHeadless({"--scene", SceneNames::Battle, "--seed", "5", "--script",
                              (dir_ / "watch.txt").string(), "--data-dir", data.string(), "--record",
                              replay.string()}),
              0);
    const auto run = DecodeReplay(ReadAll(replay));
    ASSERT_TRUE(run.ok()) << run.reason();
    std::vector<TheatreAnswer::Kind> asked;
    // Joins the answers of all frames into one list in the order they were given, so that their
    // sequence can be checked even where it spans frames.
    for (const ReplayFrame& f : run->frames)
        for (const TheatreAnswer& a : f.theatre) {
            asked.push_back(a.kind);
            if (a.kind == TheatreAnswer::Kind::Watch) {
                EXPECT_TRUE(a.started);
            }
            if (a.kind == TheatreAnswer::Kind::Ended) {
                EXPECT_EQ(a.ended, WatchEnd::Finished);
            }
        }
    using K = TheatreAnswer::Kind;
    // The press lists the kept bouts and watches the newest; the watch's end is told next.
    const auto watch = std::find(asked.begin(), asked.end(), K::Watch);
    ASSERT_NE(watch, asked.end()) << "the run watched no replay";
    // The search stops at the watch and returns it when nothing was found, so a different result
    // means the kept bouts were listed before it.
    EXPECT_NE(std::find(asked.begin(), watch, K::Kept), watch);
    // Must hold before the next line reads the entry after the watch.
    ASSERT_NE(watch + 1, asked.end());
    EXPECT_EQ(watch[1], K::Ended);
    EXPECT_EQ(LaunchHeadless({"--replay", replay.string()}), 0) << "the whole run";
    const fs::path second = data / "replays" / "bout-00000002.grimreplay";
    ASSERT_TRUE(fs::exists(second));
    EXPECT_EQ(LaunchHeadless({"--replay", second.string()}), 0)
        << "the next bout, the watch among the frames before it";
}

TEST_F(Replay, AReplayThatStraysNamesTheFrameAndFails) {
    const fs::path replay = dir_ / "bout.replay";
    ASSERT_EQ(LaunchHeadless({"--scene", SceneNames::Battle, "--seed", "11", "--script",
                              (dir_ / "bout.txt").string(), "--record", replay.string(), "--data-dir",
                              (dir_ / "data").string()}),
              0);
    auto decoded = DecodeReplay(ReadAll(replay));
    ASSERT_TRUE(decoded.ok()) << decoded.reason();
    // Another fighter in the same frames: the first frame the fighters act in differs.
    decoded->character = decoded->character.value_or(0) == 1 ? 2 : 1;
    // Fighter 1 has become 2, and any other or none has become 1, so the fighter surely differs.
    // Encoding the replay anew keeps the file sound in itself: it is accepted and played, and the
    // difference shows up only against the recorded checks.
    WriteText(replay, EncodeReplay(*decoded));
    // Code 6 means that the replay strayed; a file refused before playing gives 2.
    EXPECT_EQ(LaunchHeadless({"--replay", replay.string()}), 6);
}

TEST_F(Replay, AFileThatCannotBePlayedIsRefusedAndNothingPlays) {
    const fs::path replay = dir_ / "bout.replay";
    ASSERT_EQ(LaunchHeadless({"--scene", SceneNames::Battle, "--seed", "4", "--script",
                              (dir_ / "bout.txt").string(), "--record", replay.string(), "--data-dir",
                              (dir_ / "data").string()}),
              0);
    const std::string good = ReadAll(replay);
    const auto run = DecodeReplay(good);
    ASSERT_TRUE(run.ok()) << run.reason();
    // A replay plays the recorded input alone, and with its settings in memory as meant: no warning.
    for (const char* other : {"--script", "--autoplay"}) {
        std::vector<std::string> args = {"--replay", replay.string(), other};
        // --script needs its path: without it the launch would end with 2 for the missing value,
        // and the refused combination would go untested.
        if (std::string(other) == "--script") args.push_back((dir_ / "bout.txt").string());
        EXPECT_EQ(LaunchHeadless(args), 2) << other;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LaunchHeadless({"--replay", replay.string()}), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("cannot be saved"), std::string::npos) << said;
    // The same run as version 1 wrote it, as plain text.
    const std::string plain = EncodeReplay(*run, 1);
    WriteText(replay, plain);
    EXPECT_EQ(LaunchHeadless({"--replay", replay.string()}), 0) << "a version 1 file still plays";
    std::string flipped = plain;
    // Changes the lowest bit of the first character after "run ": a '4' there would become a '5'.
    // The text still looks well formed, so only a check over the contents can tell.
    flipped[plain.find("run ") + 4] ^= 1;
    std::string flippedDeflated = good;
    // One bit in the middle, far behind the version line, so the file is still recognised as a
    // replay and must be refused for its contents.
    flippedDeflated[good.size() / 2] ^= 0x10;
    std::string newer = good;
    // Only the version in the first line changes. The expected message requires the version to be
    // judged before the rest is checked, or the file would be called damaged.
    newer.replace(0, std::string("grimhollow-replay 2").size(), "grimhollow-replay 3");
    // The plain text is cut once at its middle and once just before its "end " line. In the second
    // case each remaining line is whole, so the missing end is the only sign that something was
    // lost.
    const struct {
        const char* name;
        std::string text;
        const char* saying;
    } cases[] = {
        {"foreign", "PK\x03\x04 not a replay\n", "not a grimhollow replay"},
        {"empty", "", "not a grimhollow replay"},
        {"truncated", plain.substr(0, plain.size() / 2), "cut short"},
        {"truncated at a line", plain.substr(0, plain.rfind("end ")), "cut short"},
        {"damaged", flipped, "damaged"},
        {"deflated, truncated", good.substr(0, good.size() - 6), "cut short"},
        {"deflated, damaged", flippedDeflated, "damaged"},
        {"newer version", newer, "newer version of the game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = DecodeReplay(c.text);
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.reason().find(c.saying), std::string::npos) << decoded.reason();
        WriteText(replay, c.text);
        const fs::path trace = dir_ / "trace.jsonl";
        // The trace is asked for only so that its absence can prove that no frame was played.
        EXPECT_EQ(LaunchHeadless({"--replay", replay.string(), "--trace", trace.string()}), 2);
        EXPECT_FALSE(fs::exists(trace)) << "a refused replay played";
    }
}

TEST(ReplayFile, TheTraceCheckLeavesOutWhatIsNotTheGames) {
    // Digests one frame made of a fixed event and the extra ones. If the result equals that of the
    // fixed event alone, the extra events were left out of the check.
    const auto digestWith = [](const std::vector<gh::TraceEvent>& extra) {
        TraceDigest digest;
        digest.Add({0, 0, "state", {{"path", std::string("Players[0]")}, {"value", std::string("IDLE")}}});
        for (const gh::TraceEvent& e : extra)
            digest.Add(e);
        digest.EndFrame();
        digest.Finish();
        return digest.digests();
    };
    const auto log = [](const char* text) {
        return gh::TraceEvent{0, 0, "log", {{"text", std::string(text)}}};
    };
    const auto at = [](const char* kind, const std::string& path) {
        return gh::TraceEvent{0, 0, kind, {{"path", path}, {"on", true}}};
    };
    const std::string banner = ReplayTheatre::kBannerRoot;
    const std::string panel = std::string(ObjectNames::Panels) + "/" + ObjectNames::failPannel + "/";
    const std::string file = "/data/replays/bout-00000001.grimreplay";
    const auto base = digestWith({});
    // The events that do not count come from the machine, the autoplayer, the sharing of a file or
    // the replay's own controls, which may differ between a run and its replay. The ones that
    // count are close neighbours: another message of the same sound player, a share without a
    // file, a path that merely begins with the banner's name, another text on the same panel. A
    // filter that is too broad fails on those.
    const struct {
        gh::TraceEvent event;
        bool counts;
    } cases[] = {
        {log("autoplay: fighter 1"), false},
        {log("window: OpenGL ES 3.2"), false},
        {log("warm-up: 27 pipeline states drawn ahead in 159 ms"), false},
        {log("no sound output: ALSA; the game runs silent"), false},
        {log("the window is in the background: paused"), false},
        {log("sound player UISounds: PlayOneShot without a clip"), false},
        {log("Share: there is no file \"x\" to share"), false},
        {{0, 0, "share", {{"subject", std::string("s")}, {"file", file}}}, false},
        {{0, 0, "sharefile", {{"file", file}}}, false},
        {at("active", banner), false},
        {at("press", banner + "/Controls/" + ObjectNames::TogglePause), false},
        {at("text", panel + ObjectNames::replayNote), false},
        {log("sound player UISounds: position is not a number, using 0"), true},
        {log("Stored settings: kept in memory"), true},
        {{0, 0, "share", {{"subject", std::string("s")}}}, true},
        {at("active", banner + "OfTheGame"), true},
        {at("text", panel + "Title"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event.ToJson());
        EXPECT_EQ(digestWith({c.event}) != base, c.counts);
    }
}

TEST(ReplayFile, EncodesEveryPartOfAFrameAndReadsItBack) {
    ReplayFile r;
    // The largest 64-bit value, 2^64 - 1, which would be lost if the seed were read as a signed
    // number or through a double.
    r.seed = 18446744073709551615ull;
    r.fps = 120;
    r.scene = "Yard";
    r.character = 3;
    r.adsSetting = "VideoNetwork=empty,KeyedNetwork=ready";
    r.devKeys = true;
    // The text holds a space, comma, percent sign, equals sign and colon, which must not be taken
    // for separators; the negative integer covers the other type of value.
    r.settings = {{"Motto", std::string("Tiger, the 100% = best:")}, {"Stage", std::int64_t{-3}}};
    ReplayFrame a;
    // 1/120 has no exact binary form, and the frames are compared with ==, so the written number
    // must bring back the same float to the last bit.
    a.seconds = 1.0f / 120;
    a.input.keysHeld = {101, 273};
    a.input.keysPressed = {101};
    a.input.axes = {{"Stick X", -0.333333343f}, {"Stick Y", 1}};
    a.input.buttonsHeld = {"Attack", "Spe cial"};
    a.input.buttonsPressed = {"Spe cial"};
    a.presses = {"Top/Row/Ok", "Stages[0]"};
    a.advertCommands = {{"VideoNetwork", "result Skipped"}};
    TheatreAnswer kept;
    kept.kept = {{.path = "/data/replays/bout 1",
                  .fighter = "Sable",
                  .opponent = "Kael:2",
                  .stage = 1,
                  .bout = 2,
                  .won = true,
                  .seconds = 37.150001}};
    // An answer with an empty list must come back as an answer, not vanish, or the ones after it
    // would move up.
    TheatreAnswer none;
    TheatreAnswer watch;
    watch.kind = TheatreAnswer::Kind::Watch;
    watch.started = true;
    TheatreAnswer left;
    left.kind = TheatreAnswer::Kind::Ended;
    left.ended = WatchEnd::Left;
    a.theatre = {kept, none, watch, left};
    ReplayFrame b;
    // This frame sets the fields the other leaves at their defaults, and leaves the input empty.
    b.seconds = 0.0333f;
    b.closedAdvert = true;
    b.loadSteps = 17;
    // Two equal frames in a row and the same one again later: repeats must be neither merged nor
    // dropped.
    r.frames = {a, a, b, a};
    r.frameChecks = "..C+";
    r.digests = {0xdeadbeef};
    r.window = true;
    // The bout covers frames 3 to 4, the last two of the four above, so it ends with the file as a
    // kept bout does.
    r.bout = ReplayBout{.firstFrame = 3,
                        .lastFrame = 4,
                        .stage = 2,
                        .number = 5,
                        .won = true,
                        .seconds = 0.25,
                        .fighter = "Vornak the Grey",
                        .opponent = "Ash:100%"};
    const auto back = DecodeReplay(EncodeReplay(r));
    ASSERT_TRUE(back.ok()) << back.reason();
    EXPECT_TRUE(back->window);
    EXPECT_EQ(back->bout, r.bout);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->fps, r.fps);
    EXPECT_EQ(back->scene, r.scene);
    EXPECT_EQ(back->character, r.character);
    EXPECT_EQ(back->adsSetting, r.adsSetting);
    EXPECT_TRUE(back->devKeys);
    EXPECT_EQ(back->settings, r.settings);
    EXPECT_TRUE(back->frames == r.frames);
    EXPECT_EQ(back->frameChecks, r.frameChecks);
    EXPECT_EQ(back->digests, r.digests);
}

} // namespace
