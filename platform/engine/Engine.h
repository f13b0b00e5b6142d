// The engine: the scenes' runtime plus the services above it, and the frame loop in its fixed order.
//
//   1 sample input            4 per-frame steps           7 after-all-work steps (camera)
//   2 first-frame steps       5 routines and due calls    8 render (not headless)
//   3 fixed physics steps     6 animation controllers     9 destructions, then a scene change
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/Adverts.h"
#include "platform/audio/Audio.h"
#include "platform/services/Phone.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"

namespace gh {

class Scene;
class SettingsStore;

struct EngineConfig {
    bool headless = true;
    std::uint64_t seed = 1;
    /// Where stored settings live; empty means the default data directory.
    std::string dataDir;
};

class Engine : public Runtime {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();

    const EngineConfig& config() const { return config_; }
    SceneManager& scenes() { return scenes_; }
    /// Stored settings, opened on first use from config().dataDir, else DefaultDataDir().
    SettingsStore& settings();
    Phone& phone() { return phone_; }
    AdvertService& adverts() { return adverts_; }
    Scene* scene() const { return scenes_.current(); }

    /// Runs one frame of `unscaledSeconds`.
    void RunFrame(float unscaledSeconds);

    /// Called in step 8 with the scene to draw (set by the window loop).
    void SetRenderer(std::function<void(Scene&)> render) { render_ = std::move(render); }

  private:
    EngineConfig config_;
    AdvertService adverts_;
    AudioMixer mixer_; // declared before the scenes so that it outlives their sound players
    SceneManager scenes_{*this, *this};
    std::function<void(Scene&)> render_;
    Phone phone_{*this};
    std::unique_ptr<SettingsStore> settings_;
};

} // namespace gh
