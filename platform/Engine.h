// The engine: owns the services and runs the frame loop in its fixed order.
//
//   1 sample input            4 per-frame steps           7 after-all-work steps (camera)
//   2 first-frame steps       5 routines and due calls    8 render (not headless)
//   3 fixed physics steps     6 animation controllers     9 destructions, then a scene change
//
// One engine exists at a time; Engine::Current() reaches it from anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Adverts.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Phone.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/SceneManager.h"
#include "platform/Trace.h"

namespace gh {

class Scene;
class SettingsStore;

struct EngineConfig {
    bool headless = true;
    std::uint64_t seed = 1;
    /// Where stored settings live; empty means the default data directory.
    std::string dataDir;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    const EngineConfig& config() const { return config_; }
    Clock& time() { return clock_; }
    Input& input() { return input_; }
    Trace& trace() { return trace_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    /// Advanced at the end of every frame by the unscaled frame time: sound goes on while the game is paused.
    AudioMixer& audio() { return audio_; }
    SceneManager& scenes() { return scenes_; }
    /// Stored settings, opened on first use from config().dataDir, else DefaultDataDir().
    SettingsStore& settings();
    Phone& phone() { return phone_; }
    AdvertService& adverts() { return adverts_; }
    Scene* scene() const { return scenes_.current(); }

    /// Runs one frame of `unscaledSeconds`.
    void RunFrame(float unscaledSeconds);
    std::int64_t frame() const { return frame_; }

    /// Called in step 8 with the scene to draw (set by the window loop).
    void SetRenderer(std::function<void(Scene&)> render) { render_ = std::move(render); }

    void RequestQuit();
    bool quitRequested() const { return quit_; }

  private:
    EngineConfig config_;
    std::int64_t frame_ = 0;
    Trace trace_;
    Clock clock_{&trace_};
    Input input_;
    Random random_;
    Scheduler scheduler_{clock_, frame_};
    AdvertService adverts_{trace_, clock_, frame_, config_.headless};
    AudioMixer audio_; // declared before the scenes so that it outlives their sound players
    SceneManager scenes_{*this};
    std::function<void(Scene&)> render_;
    bool quit_ = false;
    Phone phone_{*this};
    std::unique_ptr<SettingsStore> settings_;
};

} // namespace gh
