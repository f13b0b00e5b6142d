// GameWindow: the game in a desktop window — frames drawn into it, sound out of the speakers, and
// the window system's events turned into the player's input.
//
//   GameWindow   - takes an open window, the engine and what the player's devices drive (the
//                  game's ControlMap); opens the sound output and game controllers
//   BeginFrame   - reads the pending events; false once the player has closed the window
//   frameSeconds - real time since the previous frame in whole kFrameStep steps, at most kMaxFrameSeconds
//   RouteInputTo - the player's input to another engine drawn in the window (a replay's), and back
//   Hear         - the mix the sound output plays (another engine's, or none), and back
//   Draw         - one frame of a scene into the window (the engine's render step calls it)
//   EndFrame     - shows the frame (unless it is the one on show already) and keeps to the
//                  display's refresh rate
//
// Dynamic resolution: the time each frame takes to draw (its draw calls and any wait for the GPU
// to catch up, not the wait for the display) sets the world's render scale through a
// DynamicResolution with the display's refresh as its budget; the UI stays at full resolution.
// A frame the renderer finds unchanged is neither drawn nor presented: the window shows it still
// (an exposed, resized or returning window draws anew), and it says nothing of the render scale.
//
// Warm-up: before the first frame, every pipeline state the renderer draws with is drawn once, unseen
// (see PipelineWarmUp), so the driver's shader compiles happen at start-up and not in a frame shown;
// the first scene's pictures are painted meanwhile on another thread.
//
// Pausing: while the window is in the background (focus lost or minimised, or the phone's app sent
// to the background), BeginFrame waits there with the game held (HoldReason::Background) and no
// frames run; the speakers are silent and whatever they played stands still; all held input is let go. F11
// toggles fullscreen. A resize lays the UI out again at the new size in pixels, so the UI follows the
// display's DPI too.
//
// The phone: its back button is Escape. When the system is short of memory the renderer lets go
// of what it makes again on demand. When the GL context was lost (SDL's render device reset) the
// window takes the new context and the renderer makes its GPU objects anew; if that fails the
// game quits with a log line rather than draw nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/render/DynamicResolution.h"
#include "platform/shell/InputRouter.h"
#include "platform/shell/ScenePicture.h"

namespace gh {

class Engine;
class Scene;
class SceneRenderer;
class Window;

class GameWindow {
  public:
    /// A slow frame (a stall, a breakpoint) moves the game on by no more than this.
    static constexpr float kMaxFrameSeconds = 0.1f;
    /// Frame lengths are whole steps of this (a power of two: every length is an exact float).
    static constexpr float kFrameStep = 1.0f / 4096;

    /// `window` is open and, like `renderer` (initialised), outlives this; `engine` and `picture`
    /// (what frames are drawn from, in the game's look) too.
    GameWindow(Engine& engine, Window& window, SceneRenderer& renderer, ScenePicture& picture,
               ControlMap controls);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool BeginFrame();
    /// Routes the player's input (keys, pointers, touches, game controllers) to `engine`, another
    /// engine whose scenes this window draws (a replay's); nullptr routes it back to the window's own.
    /// What was held is let go first. Drawn so, a scene shows no advert over it and no touch controls.
    void RouteInputTo(Engine* engine);
    /// The mix the speakers play: the window's engine's at first; another engine's (a replay's), or
    /// nothing (nullptr). The one no longer heard stands still where it was.
    void Hear(AudioMixer* mixer) { audio_.Hear(mixer); }
    /// The window's own engine plays a recording (a replay): what it draws is watched, not played,
    /// so it is drawn without the touch controls, as another engine's scene is.
    void SetWatched(bool watched) { watched_ = watched; }
    float frameSeconds() const { return frameSeconds_; }
    void Draw(Scene& scene);
    /// One frame of `ui` alone, no scene behind it (a screen shown while the game runs undrawn).
    void Draw(const UIDrawList& ui);
    void EndFrame();
    /// How long the last EndFrame waited out the display's refresh (0 where the present waited).
    float waitedSeconds() const { return waitedSeconds_; }

  private:
    struct Devices; // the game controllers, kept as SDL handles
    void Handle(const void* sdlEvent);
    /// Draws every pipeline state the renderer uses once, unseen, before the first frame (see
    /// PipelineWarmUp): the driver compiles its shader variants here rather than in a frame shown.
    /// The first scene's pictures are painted meanwhile.
    void WarmUp();
    void WaitInBackground();
    void ToggleFullscreen();
    /// Lays the screens out for the size the window draws at now, when it has changed.
    void FollowScreenSize();
    void RebuildGpuObjects();
    bool away() const { return !focused_ || minimised_ || background_; }

    Engine& engine_;
    Window& window_;
    SceneRenderer& renderer_;
    ScenePicture& picture_;
    ControlMap controls_;
    InputRouter input_;
    std::unique_ptr<InputRouter> routed_; // to another engine, while RouteInputTo says so
    InputRouter& router() { return routed_ ? *routed_ : input_; }
    AudioDevice audio_;
    std::unique_ptr<Devices> devices_;
    bool closed_ = false;
    bool watched_ = false;
    int screenWidth_ = -1, screenHeight_ = -1; // the drawable size the screens are laid out for
    bool focused_ = true;
    bool minimised_ = false;
    bool background_ = false; // the phone's app is in the background
    DynamicResolution resolution_;
    float drawSeconds_ = 0;
    bool drawn_ = false; // this frame was drawn, to be presented
    std::uint64_t frameStart_ = 0;
    float frameSeconds_ = 1.0f / 60;
    float frameCarry_ = 0; // real time not yet handed out as frame time
    float waitedSeconds_ = 0;
};

} // namespace gh
