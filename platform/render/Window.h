// Window: the game's window and its GL ES 3.0 context, or a hidden one for offscreen frames.
//
//   Window::VideoAvailable - whether this machine has any video device SDL can open
//   Open / Close           - create the window and context (vsync on request) / let them go
//   size, drawable size    - window size in screen units, framebuffer size in pixels
//   dpiScale               - framebuffer pixels per screen unit (2 on a "retina" display)
//   refreshRate            - the display's frames a second, to cap the frame rate by
//   MakeCurrent            - GL calls go to this window's context from now on
//   SetFullscreen          - the whole display and back (a window opened windowed goes borderless)
//   Present                - shows the frame drawn into the window's framebuffer
//   AdoptCurrentContext    - takes the context SDL made after the old one was lost
//   framesInFlight         - frames presented that the GPU has not finished drawing
//   presentWaitSeconds     - how long the last Present waited for the GPU to catch up
//
// Frames in flight: each Present fences the frame it shows and then waits for the oldest fence
// when more than kMaxFramesInFlight frames are queued. A driver left to queue frames faster than
// it draws them holds each one's commands and buffers, so without the bound a slow GPU (or a
// software one on a busy CPU) makes memory grow for as long as the game runs.
//
// SDL events are not read here: the window loop owns them and asks id() to match them.
// GPU objects (meshes, textures, framebuffers, renderers) must be destroyed before Close.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/Status.h"

struct SDL_Window;

namespace gh {

struct WindowConfig {
    std::string title = "Grimhollow";
    /// Window size in screen units (pixels unless the display scales).
    int width = 1280;
    int height = 720;
    /// Hidden, fixed-size window for screenshots and tests. Where there is no display at all
    /// it uses SDL's offscreen driver, a real GL ES context with no window system.
    bool offscreen = false;
    bool vsync = true;
    /// Desktop-sized fullscreen; on Android a window is always fullscreen, its bars hidden.
    bool fullscreen = false;
};

class Window {
  public:
    /// One: the CPU prepares the next frame while the GPU draws this one, never further ahead, so
    /// that a press shows up at most a frame later (a fighting player feels every 16 ms).
    static constexpr int kMaxFramesInFlight = 1;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Starts SDL's video, which then stays up for the process (see Window.cpp); fails when
    /// there is no video device at all ("no display") or no GL library for it.
    static Status VideoAvailable();

    /// Fails when there is no video device ("no display"), when SDL cannot make a GL ES 3.0
    /// context, or when the driver lacks a GL call we use; the reason says which.
    Status Open(const WindowConfig& config);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    /// SDL's id of the window, to match window events; 0 when closed.
    std::uint32_t id() const;
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;
    float dpiScale() const;
    /// Refreshes a second of the display the window is on; 60 when the display does not say.
    int refreshRate() const;
    bool offscreen() const { return offscreen_; }
    /// The GL driver's own name and version, for the log.
    std::string glDescription() const;

    /// Makes this window's GL context the one GL calls go to (for a program with several windows).
    void MakeCurrent();

    /// A phone can lose the GL context while the app is in the background; SDL then makes a new
    /// one current and reports a render device reset. The window takes that context (and loads
    /// the GL calls again); every GPU object made before is gone and must be made anew.
    Status AdoptCurrentContext();

    Status SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void Present();
    int framesInFlight() const { return static_cast<int>(frameFences_.size()); }
    float presentWaitSeconds() const { return presentWaitSeconds_; }

  private:
    void ReleaseFences();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool fullscreen_ = false;
    // Where the window stood, and how large, before it went fullscreen.
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;
    // The GL fence of each presented frame not yet known to be drawn, oldest first.
    std::deque<void*> frameFences_;
    float presentWaitSeconds_ = 0;
};

} // namespace gh
