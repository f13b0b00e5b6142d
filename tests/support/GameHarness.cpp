/*
 * Owns one engine over a data directory and records its trace events in events_, which EventsOf
 * and Logs then filter. Time advances only through Frames and RunUntil, in fixed steps of 1/60
 * second.
 */
#include "tests/support/GameHarness.h"

#include <atomic>
#include <unistd.h>

#include "app/Commands.h"
#include "content/Scenes.h"
#include "frontend/Manager.h"
#include "frontend/PlayerSettings.h"
#include "platform/core/Scene.h"
#include "platform/services/Adverts.h"

namespace {
// The process id keeps parallel test programs apart and the counter keeps harnesses within one
// apart. The directory is emptied first because an earlier process may have had the same id.
std::filesystem::path FreshDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("gh_game_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

GameHarness::GameHarness(int character, const std::string& ads, bool headless,
                         const std::filesystem::path& dataDir)
    : dataDir_(dataDir.empty() ? FreshDir() : dataDir), ownsDataDir_(dataDir.empty()) {
    engine_ = std::make_unique<gh::Engine>(gh::EngineConfig{headless, 7, dataDir_.string()});
    // Added before adverts, scenes and settings are set up, so events from those steps are
    // recorded too.
    engine_->trace().AddListener([this](const gh::TraceEvent& e) { events_.push_back(e); });
    if (!ads.empty()) (void)engine_->adverts().Apply(ads);
    RegisterGameScenes(engine_->scenes());
    PlayerSettings::Load(*engine_);
    // Static state shared by all harnesses; set last so that nothing above can override the
    // requested character.
    Manager::CharacterIndex = character;
}

GameHarness::~GameHarness() {
    // The engine goes first: its listener writes to events_, which as the later member would
    // otherwise be destroyed before it, and the directory should be removed only once the engine
    // is done with it.
    engine_.reset();
    if (ownsDataDir_) std::filesystem::remove_all(dataDir_);
}

void GameHarness::Start(const std::string& sceneName) {
    engine_->scenes().StartWith(sceneName);
}

void GameHarness::Frames(int n) {
    for (int i = 0; i < n; ++i)
        engine_->RunFrame(1.0f / 60);
}

// Runs at least one frame even if `done` already holds. The default of 36000 frames is ten minutes
// of game time.
bool GameHarness::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        engine_->RunFrame(1.0f / 60);
        if (done()) return true;
    }
    return false;
}

bool GameHarness::Press(const std::string& path) {
    return PressButton(*engine_, path).ok();
}

std::vector<gh::TraceEvent> GameHarness::EventsOf(const std::string& kind) const {
    std::vector<gh::TraceEvent> out;
    for (auto& e : events_)
        if (e.kind == kind) out.push_back(e);
    return out;
}

std::vector<std::string> GameHarness::Logs() const {
    std::vector<std::string> out;
    for (auto& e : events_)
        if (e.kind == "log") out.push_back(e.FieldText("text"));
    return out;
}
