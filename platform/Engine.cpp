/*
 * Keeps a global pointer to the one live engine, set at construction and cleared at destruction,
 * and steps the services once per frame. The clock moves first, so everything later in the frame
 * reads the same time.
 */
#include "platform/Engine.h"

#include <cassert>

#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace gh {

namespace {
Engine* g_current = nullptr;
} // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    assert(!g_current && "one engine at a time");
    g_current = this;
}

Engine::~Engine() {
    // Scenes are unloaded while the scheduler and Engine::Current() still work, because their
    // teardown may use both.
    scenes_.Unload();
    scheduler_.Clear();
    g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current);
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::RunFrame(float unscaledSeconds) {
    ++frame_;
    clock_.Advance(unscaledSeconds);
    trace_.SetStamp(frame_, clock_.time());
    scenes_.PollBackgroundLoads(config_.headless);

    input_.Sample();
    // Read once for the whole frame; a requested scene change waits for SwapIfRequested at the
    // end.
    Scene* scene = scenes_.current();
    if (scene) {
        scene->RunStarts();
        scene->StepPhysics(clock_.deltaTime());
        scene->RunUpdates();
    }
    scheduler_.Resume();
    adverts_.Pump();
    if (scene) {
        scene->StepAnimation(clock_.deltaTime());
        scene->RunLateUpdates();
        if (render_) render_(*scene);
        scene->ProcessDestroys();
    }
    audio_.Advance(unscaledSeconds);
    scenes_.SwapIfRequested();
}

SettingsStore& Engine::settings() {
    if (!settings_)
        settings_ = std::make_unique<SettingsStore>(
            config_.dataDir.empty() ? DefaultDataDir() : config_.dataDir, &trace_);
    return *settings_;
}

void Engine::RequestQuit() {
    // Repeated requests leave a single trace entry.
    if (!quit_) trace_.Emit("quit", {});
    quit_ = true;
}

} // namespace gh
