#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/files/AppFiles.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UI.h"

namespace gh {

Engine::Engine(EngineConfig config)
    : Runtime(config.headless, config.seed), config_(std::move(config)),
      adverts_(trace(), time(), frameCounter(), config_.headless && !config_.advertsWaitForPlayer),
      clipAudience_(ClipCache::Shared(), !config_.headless) {
    AttachMixer(mixer_);
    advertHold_ = adverts_.coverChanged.Connect(
        [this](bool covering) { covering ? Hold(HoldReason::Advert) : Release(HoldReason::Advert); });
}

Engine::~Engine() {
    scenes_.Unload();
    scheduler().Clear();
}

Scene* Engine::Update(float unscaledSeconds) {
    frameHeld_ = held();
    BeginFrame(unscaledSeconds, frameHeld_);
    // A hold that begins on the way ends the game's part of the frame at the next step.
    auto playing = [this] { return !frameHeld_ && !held(); };
    if (playing()) scenes_.PollBackgroundLoads(config_.headless);

    input().Sample();
    Scene* scene = scenes_.current();
    // Back closes the dialog in front before the game sees the key; where there is none, the key is
    // the game's (a pause in a fight, the exit prompt on a menu).
    if (scene && playing() && input().keyboard.Pressed(KeyCode::Escape) &&
        scene->System<UISystem>().PressBack())
        input().keyboard.Consume(KeyCode::Escape);
    if (scene && playing()) scene->RunStarts();
    if (scene && playing()) scene->StepPhysics(time().deltaTime());
    if (scene && playing()) scene->RunUpdates();
    if (playing()) scheduler().Resume([this] { return held(); });
    adverts_.Pump();
    if (scene && playing()) scene->StepAnimation(time().deltaTime());
    if (scene && playing()) scene->RunLateUpdates();
    return scene;
}

void Engine::EndFrame() {
    if (Scene* scene = scenes_.current()) scene->ProcessDestroys();
    // Held, the sound stands still with the game, to go on where it stood.
    if (!frameHeld_ && !held()) mixer_.Advance(time().unscaledDeltaTime());
    scenes_.SwapIfRequested();
    // Settings another program's lock held back are saved as soon as it lets go.
    if (settings_) settings_->SaveHeldWrites();
}

void Engine::RunFrame(float unscaledSeconds) {
    Update(unscaledSeconds);
    EndFrame();
}

void Engine::Hold(HoldReason reason) {
    ++holds_[static_cast<std::size_t>(reason)];
    mixer_.SetMuted(true);
}

void Engine::Release(HoldReason reason) {
    int& count = holds_[static_cast<std::size_t>(reason)];
    if (count > 0) --count;
    mixer_.SetMuted(held());
}

bool Engine::held() const {
    return std::any_of(holds_.begin(), holds_.end(), [](int count) { return count > 0; });
}

SettingsStore& Engine::settings() {
    if (!settings_)
        settings_ = config_.settingsInMemory
                        ? std::make_unique<SettingsStore>(SettingsStore::InMemory{}, &trace())
                        : std::make_unique<SettingsStore>(
                              config_.dataDir.empty() ? DefaultDataDir() : config_.dataDir, &trace());
    return *settings_;
}

} // namespace gh
