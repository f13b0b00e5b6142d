// grimhollow: the game, in a window or headless. The platform's entry point calls AppMain.
#include <chrono>
#include <cstdio>

#include "adverts/GameManager.h"
#include "app/Autoplayer.h"
#include "app/Display.h"
#include "app/FrameLoop.h"
#include "app/InputText.h"
#include "app/Options.h"
#include "app/RunPlan.h"
#include "app/Runner.h"
#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/Fighters.h"
#include "content/Scenes.h"
#include "content/ScreenMusic.h"
#include "frontend/LogoPresetation.h"
#include "frontend/Manager.h"
#include "frontend/PlayerSettings.h"
#include "frontend/RunRecord.h"
#include "frontend/vidmngr.h"
#include "platform/engine/Engine.h"
#include "platform/shell/AppMain.h"
#include "platform/ui/UI.h"

namespace {

// One line whatever the message quotes: text from the command line may hold any bytes.
int Fail(const std::string& message, int code = ExitCode::BadInput) {
    std::fprintf(stderr, "grimhollow: %s\n", EscapeInput(message).c_str());
    return code;
}

/// The process-wide values as a new process has them. On Android the process outlives the game's
/// activity and a new launch runs AppMain again; every such value the game and its engine layer
/// keep belongs here (the settings are read afresh from the store, the clips are kept: they are the
/// same in every launch).
void ResetProcessWideValues() {
    Manager::CharacterIndex = 0;
    BattleControler::StageIndex = 0;
    Fighter::MaxHealth = kFullHealth;
    LogoPresetation::firstLaunch = true;
    vidmngr::vid = false;
    GameManager::developerKeys = false;
    RunRecord::Forget();
    gh::UIRect::ResetShownCount();
    ScreenMusic::StartOver();
}

} // namespace

int gh::AppMain(int argc, char** argv) {
    ResetProcessWideValues();
    std::string error;
    auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return Fail(error);
    if (options->help) {
        std::fputs(UsageText().c_str(), stdout);
        return ExitCode::Finished;
    }
    if (options->version) {
        std::puts("grimhollow " GH_VERSION);
        return ExitCode::Finished;
    }

    Script script;
    if (!options->scriptPath.empty()) {
        std::string text;
        if (!ReadScriptFile(options->scriptPath, text, error)) return Fail(error);
        auto parsed = ParseScript(text, options->scriptPath, error);
        if (!parsed) return Fail(error);
        script = std::move(*parsed);
    }

    Display display(*options);
    gh::Engine engine({.headless = !display.windowed(), .seed = options->seed, .dataDir = options->dataDir});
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
    GameManager::developerKeys = options->devKeys;
    RegisterGameScenes(engine.scenes());
    PlayerSettings::Load(engine);
    if (!engine.scenes().Has(options->scene)) return Fail("no scene named " + QuoteInput(options->scene));
    // The player watches from the first frame on, the script's part of the run included.
    std::optional<Autoplayer> autoplayer;
    if (options->autoplay)
        autoplayer.emplace(engine, AutoplayConfig{.seed = options->seed,
                                                  .character = options->character,
                                                  .giveUpAfter = options->autoplayLimit,
                                                  .fixedLoop = options->autoplayLoop});
    engine.scenes().StartWith(options->scene);

    FrameLoop frames(engine, display, *options);
    Runner runner(engine, *options, std::move(script), [&] { return frames.Step(); });
    if (autoplayer) runner.SetBeforeFrame([&] { autoplayer->BeforeFrame(); });
    const auto started = std::chrono::steady_clock::now();
    int code = frames.Finish(runner.Run());
    if (autoplayer) {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
        std::fputs(autoplayer->Summary(wall.count()).c_str(), options->tracePath == "-" ? stderr : stdout);
        if (code == ExitCode::Finished && autoplayer->outcome() == Autoplayer::Outcome::GaveUp)
            code = ExitCode::RunTooLong;
    }
    return code;
}
