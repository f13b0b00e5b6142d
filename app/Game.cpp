// grimhollow: the game, in a window or headless. The platform's entry point calls AppMain.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "adverts/GameManager.h"
#include "app/Autoplayer.h"
#include "app/BoutTheatre.h"
#include "app/Display.h"
#include "app/FrameLoop.h"
#include "app/FrameTimeLog.h"
#include "app/GameStart.h"
#include "app/InputText.h"
#include "app/KeptReplays.h"
#include "app/Options.h"
#include "app/ProcessWide.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/RunPlan.h"
#include "app/Runner.h"
#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/Fighters.h"
#include "content/ReplayScreens.h"
#include "content/Scenes.h"
#include "content/ScreenMusic.h"
#include "frontend/LogoPresetation.h"
#include "frontend/Manager.h"
#include "frontend/PlayerSettings.h"
#include "frontend/ReplayBanner.h"
#include "frontend/RunRecord.h"
#include "frontend/vidmngr.h"
#include "platform/engine/Engine.h"
#include "platform/shell/AppMain.h"
#include "platform/shell/ProcessSignals.h"
#include "platform/ui/UI.h"

namespace {

// One line whatever the message quotes: text from the command line may hold any bytes.
int Fail(const std::string& message, int code = ExitCode::BadInput) {
    std::fprintf(stderr, "grimhollow: %s\n", EscapeInput(message).c_str());
    return code;
}

/// Writes `text` to standard output, an output like any other: closed, full or a pipe whose reader
/// has gone fails the run with exit code 5 and a line saying so.
int WriteStandardOutput(const std::string& text, const gh::ProcessSignals& process, const char* what) {
    errno = 0;
    const char* failure = nullptr;
    if (process.standardOutputClosed())
        failure = "it is closed";
    else if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout))
        failure = std::strerror(errno ? errno : EIO);
    if (!failure) return ExitCode::Finished;
    std::clearerr(stdout);
    return Fail(std::string("cannot write ") + what + " to standard output: " + failure,
                ExitCode::OutputFailed);
}

int Play(const gh::ProcessSignals& process, int argc, char** argv) {
    auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) return Fail(options.reason());
    if (options->help) return WriteStandardOutput(UsageText(), process, "the help");
    if (options->version) return WriteStandardOutput("grimhollow " GH_VERSION "\n", process, "the version");
    if (options->tracePath == "-" && process.standardOutputClosed())
        return Fail("cannot write the trace to standard output: it is closed", ExitCode::OutputFailed);

    // A replay is read whole and checked before anything of the run starts: a file that cannot be
    // played plays nothing.
    std::optional<ReplayPlayer> player;
    if (!options->replayPath.empty()) {
        if (!options->scriptPath.empty() || options->autoplay)
            return Fail("--replay plays the recorded input; it takes neither --script nor --autoplay");
        auto replay = ReadReplayFile(options->replayPath);
        if (!replay) return Fail(replay.reason());
        player.emplace(std::move(*replay));
        player->Apply(*options);
    }

    Script script;
    if (!options->scriptPath.empty()) {
        const auto text = ReadScriptFile(options->scriptPath);
        if (!text) return Fail(text.reason());
        auto parsed = ParseScript(*text, options->scriptPath);
        if (!parsed) return Fail(parsed.reason());
        script = std::move(*parsed);
    }

    Display display(*options);
    if (!options->headless && !display.windowed()) {
        // Nothing ends a windowless run but a script, the autoplayer or a frame budget.
        if (options->scriptPath.empty() && !options->autoplay && !options->maxFrames)
            return Fail("no window (" + display.noWindowReason() +
                        "); a run without one needs --headless and --script, --autoplay or --max-frames");
        std::fprintf(stderr, "grimhollow: no window (%s); running headless\n",
                     EscapeInput(display.noWindowReason()).c_str());
    }
    // A replay runs on the engine the replay theatre gives it, in a window or not: its game sees the
    // recorded run's world (its adverts and loads paced as they were), only drawn and heard here.
    const gh::EngineConfig config{
        .headless = !display.windowed() || player, .seed = options->seed, .dataDir = options->dataDir};
    gh::Engine engine(player ? player->EngineFor(config) : config);
    if (player && display.windowed()) engine.SetSynthesisesSound(true);
    // Before the trace opens: the recorded run had these settings stored already.
    if (player) player->Begin(engine);
    if (!options->tracePath.empty())
        if (gh::Status opened = engine.trace().OpenOutput(options->tracePath); !opened)
            return Fail(opened.reason(), ExitCode::OutputFailed);
    engine.trace().SetVerbose(options->verbose);
    if (!options->adsSetting.empty())
        if (gh::Status applied = engine.adverts().Apply(options->adsSetting); !applied)
            return Fail("--ads: " + applied.reason());
    // The player's fighter is the seed's choice unless one is given; preset it too for a run that
    // starts past the selection screen.
    if (options->autoplay && !options->character) options->character = RunPlan::CharacterFor(options->seed);
    if (options->character) Manager::CharacterIndex = *options->character;
    // A recording and a replay hash the trace from the same point on. Every run but a replay keeps
    // its last bouts beside its settings.
    std::optional<KeptReplays> kept;
    if (!player) kept.emplace(engine.settings());
    std::optional<ReplayRecorder> recorder;
    if (kept || !options->recordPath.empty())
        recorder.emplace(engine, *options, display.windowed(), [&](const ReplayFile& bout) {
            if (kept) (void)kept->Keep(bout); // a bout that cannot be kept is told of once, in the log
        });
    if (player) player->Start();
    if (gh::Status prepared = PrepareGame(engine, *options); !prepared) return Fail(prepared.reason());
    // The player watches from the first frame on, the script's part of the run included.
    std::optional<Autoplayer> autoplayer;
    if (options->autoplay)
        autoplayer.emplace(engine, AutoplayConfig{.seed = options->seed,
                                                  .character = options->character,
                                                  .giveUpAfter = options->autoplayLimit,
                                                  .fixedLoop = options->autoplayLoop});
    FrameTimeLog frameTimes;
    if (!options->frameTimesPath.empty())
        if (gh::Status opened = frameTimes.Open(options->frameTimesPath); !opened)
            return Fail(opened.reason(), ExitCode::OutputFailed);
    const auto building = std::chrono::steady_clock::now();
    engine.scenes().StartWith(options->scene);
    FrameLoop frames(engine, display, *options);
    // The first scene is built, and a window's renderer warmed up, before the first frame: the log's
    // frame 0.
    const std::chrono::duration<double> built = std::chrono::steady_clock::now() - building;
    frameTimes.Record(0, options->scene, {.busySeconds = built.count(), .frameSeconds = built.count()});
    frames.LogTimesTo(frameTimes);
    // A kept bout is watched from its start: the run that led up to it plays out of sight.
    if (player && player->replay().bout)
        frames.RunUndrawn(static_cast<std::int64_t>(player->replay().bout->firstFrame) - 1);
    // A replay run watches none: it plays the recorded game, whose kept bouts are the player's.
    std::optional<BoutTheatre> theatre;
    if (!player) theatre.emplace(engine, kept ? &*kept : nullptr);
    if (theatre) ReplayBanner::DressTheatre(*theatre, DecorateReplay);
    if (theatre && recorder)
        theatre->SetAnswered([&](TheatreAnswer answer) { recorder->TheatreAnswered(std::move(answer)); });
    frames.SetTheatre(theatre ? &*theatre : nullptr);
    Runner runner(engine, *options, std::move(script), [&] {
        const bool stepped = frames.Step(player ? std::optional<float>(player->Seconds()) : std::nullopt);
        if (recorder) recorder->AfterFrame();
        if (player) player->AfterFrame();
        return stepped;
    });
    if (autoplayer) runner.SetBeforeFrame([&] { autoplayer->BeforeFrame(); });
    if (theatre)
        runner.SetPressTarget([&]() -> gh::Engine& {
            gh::Engine* replay = theatre->replayEngine();
            return replay ? *replay : engine;
        });
    if (player) runner.SetBeforeFrame([&] { player->BeforeFrame(); });
    if (recorder)
        runner.SetOnAdvertCommand(
            [&](const std::string& role, const std::string& state) { recorder->AdvertCommand(role, state); });
    const auto started = std::chrono::steady_clock::now();
    int code = runner.Run();
    if (recorder) recorder->Finish();
    if (player) code = player->Finish(code);
    // The replay is written whatever ended the run: it holds the frames that ran.
    if (recorder && !options->recordPath.empty())
        if (gh::Status written = recorder->Write(options->recordPath); !written) {
            std::fprintf(stderr, "grimhollow: %s\n", EscapeInput(written.reason()).c_str());
            code = ExitCode::OutputFailed;
        }
    code = frames.Finish(code);
    if (gh::Status closed = frameTimes.Close(); !closed) {
        std::fprintf(stderr, "grimhollow: %s\n", EscapeInput(closed.reason()).c_str());
        code = ExitCode::OutputFailed;
    }
    if (autoplayer) {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
        const std::string summary = autoplayer->Summary(wall.count());
        if (options->tracePath == "-") {
            std::fputs(summary.c_str(), stderr);
        } else if (const int written = WriteStandardOutput(summary, process, "the autoplay summary");
                   written != ExitCode::Finished) {
            code = written;
        }
        if (code == ExitCode::Finished && autoplayer->outcome() == Autoplayer::Outcome::GaveUp)
            code = ExitCode::RunTooLong;
    }
    return code;
}

} // namespace

int gh::AppMain(int argc, char** argv) {
    ProcessWide::Reset();
    const gh::ProcessSignals process;
    try {
        return Play(process, argc, argv);
    } catch (const std::bad_alloc&) {
        // Nothing is left to go on with; the store's writes that returned are on disk.
        return Fail("out of memory", ExitCode::OutOfMemory);
    }
}
