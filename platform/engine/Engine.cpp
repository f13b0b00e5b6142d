#include "platform/engine/Engine.h"

#include "platform/core/Scene.h"
#include "platform/services/AppFiles.h"
#include "platform/services/SettingsStore.h"

namespace gh {

Engine::Engine(EngineConfig config)
    : Runtime(config.headless, config.seed), config_(std::move(config)),
      adverts_(trace(), time(), frameCounter(), config_.headless) {
    AttachMixer(mixer_);
    // Nobody hears a headless run: its scenes get silent clips and no time goes into making sound.
    ClipCache::Shared().SetSynthesising(!config_.headless);
}

Engine::~Engine() {
    scenes_.Unload();
    scheduler().Clear();
}

Scene* Engine::Update(float unscaledSeconds) {
    BeginFrame(unscaledSeconds);
    scenes_.PollBackgroundLoads(config_.headless);

    input().Sample();
    Scene* scene = scenes_.current();
    if (scene) {
        scene->RunStarts();
        scene->StepPhysics(time().deltaTime());
        scene->RunUpdates();
    }
    scheduler().Resume();
    adverts_.Pump();
    if (scene) {
        scene->StepAnimation(time().deltaTime());
        scene->RunLateUpdates();
    }
    return scene;
}

void Engine::EndFrame() {
    if (Scene* scene = scenes_.current()) scene->ProcessDestroys();
    mixer_.Advance(time().unscaledDeltaTime());
    scenes_.SwapIfRequested();
}

void Engine::RunFrame(float unscaledSeconds) {
    Update(unscaledSeconds);
    EndFrame();
}

SettingsStore& Engine::settings() {
    if (!settings_)
        settings_ = std::make_unique<SettingsStore>(
            config_.dataDir.empty() ? DefaultDataDir() : config_.dataDir, &trace());
    return *settings_;
}

} // namespace gh
