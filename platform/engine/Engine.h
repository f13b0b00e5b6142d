// The engine: the scenes' runtime plus the services above it, and the frame loop in its fixed order.
//
//   1 sample input            4 per-frame steps           7 after-all-work steps (camera)
//   2 first-frame steps       5 routines and due calls    8 render (not headless)
//   3 fixed physics steps     6 animation controllers     9 destructions, then a scene change
//
// A frame is Update (steps 1-7), the caller's drawing of the scene it returns (8), then EndFrame (9):
//
//     if (Scene* scene = engine.Update(seconds)) picture.Draw(renderer, *scene, &engine.adverts(), w, h);
//     engine.EndFrame();
//
// Holding: the game stands still while something covers it, as a phone app does when it leaves
// the screen or an advert's activity covers it. Frames go on (the advert is drawn and closed, its
// networks load and call back) but no game time passes and none of steps 2-7 runs; the sound is
// muted and stands still; a scene change asked for before still happens. A hold that begins inside
// a frame (a routine shows an advert) stops that frame at the next step. Holds are counted by
// reason; an advert over the screen holds the game by itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Adverts.h"
#include "platform/services/Phone.h"
#include "platform/services/Rumble.h"

namespace gh {

class Scene;
class SettingsStore;

struct EngineConfig {
    bool headless = true;
    std::uint64_t seed = 1;
    /// Where stored settings live; empty means the default data directory.
    std::string dataDir;
    /// Keeps the stored settings in memory whatever dataDir says (a replay must not touch the
    /// player's own).
    bool settingsInMemory = false;
    /// A covering advert stays until CloseOverlay, as in a window, even headless (a replay of a
    /// run played in a window, where the player closed them).
    bool advertsWaitForPlayer = false;
};

/// Why the game is held.
enum class HoldReason {
    /// The app is not on the screen (its window in the background).
    Background,
    /// An advert covers the screen.
    Advert,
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
    Rumble& rumble() { return rumble_; }
    AdvertService& adverts() { return adverts_; }
    /// Whether the clips this engine's scenes take from the shared cache are synthesised: only where
    /// they are heard (not headless, and off where the sound output cannot be opened), so that no
    /// time goes into making sound that nobody hears.
    bool synthesisesSound() const { return clipAudience_.hears(); }
    void SetSynthesisesSound(bool on) { clipAudience_.SetHears(on); }
    Scene* scene() const { return scenes_.current(); }

    /// Steps 1-7 of a frame of `unscaledSeconds`; the scene to draw, or nullptr when none is loaded.
    Scene* Update(float unscaledSeconds);
    /// Step 9: destructions, the frame's sound, then a requested scene change.
    void EndFrame();
    /// A frame that nobody draws: Update, then EndFrame.
    void RunFrame(float unscaledSeconds);

    /// Holds the game for `reason`; each Hold is undone by one Release of the same reason.
    void Hold(HoldReason reason);
    void Release(HoldReason reason);
    bool held() const;

  private:
    EngineConfig config_;
    AdvertService adverts_;
    AudioMixer mixer_; // declared before the scenes so that it outlives their sound players
    ClipCache::Audience clipAudience_;
    SceneManager scenes_{*this, *this};
    Phone phone_{*this};
    Rumble rumble_{*this};
    std::unique_ptr<SettingsStore> settings_;
    std::array<int, 2> holds_{}; // by HoldReason
    bool frameHeld_ = false;     // the current frame began held
    Signal<bool>::Connection advertHold_;
};

} // namespace gh
