#include "platform/render/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/render/GfxGl.h"

namespace gh {
namespace {

#ifdef __ANDROID__
constexpr bool kAlwaysFullscreen = true;
#else
constexpr bool kAlwaysFullscreen = false;
#endif

// A variable that is set but empty counts as no display server, hence the look at its first
// character as well as at the pointer.
bool HasDisplayServer() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Starts SDL's video and loads the GL library, once: both then stay for the life of the
// process, since loading a GL driver is slow and Mesa's is never wholly freed when unloaded
// (its leftovers show as leaks under LeakSanitizer). An offscreen window with no display
// server and no driver chosen by the user gets the offscreen driver, which needs neither X
// nor Wayland.
Status StartVideo(bool offscreen) {
    static bool started = false;
    // On Android a later launch in the same process finds SDL shut down (platform/entry).
    if (started && SDL_WasInit(SDL_INIT_VIDEO)) return Status::Ok();
    bool chooseOffscreen =
        offscreen && !SDL_WasInit(SDL_INIT_VIDEO) && !HasDisplayServer() && !std::getenv("SDL_VIDEODRIVER");
    if (chooseOffscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (chooseOffscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (failed != 0) return Status::Fail(std::string("no display: ") + SDL_GetError());
    // Where no display server runs, SDL falls back to drivers that show nothing: a window there
    // is one no one sees, unless the user chose such a driver.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!offscreen && !std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Status::Fail(HasDisplayServer() ? "no display: the display server cannot be reached"
                                               : "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Status::Fail("no display: SDL reports no video display");
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        Status s = Status::Fail(std::string("no GL library for the ") + SDL_GetCurrentVideoDriver() +
                                " video driver: " + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return s;
    }
    started = true;
    return Status::Ok();
}

} // namespace

Window::~Window() {
    Close();
}

Status Window::VideoAvailable() {
    return StartVideo(true);
}

Status Window::Open(const WindowConfig& config) {
    Close();
    if (config.width <= 0 || config.height <= 0)
        return Status::Fail("window size " + std::to_string(config.width) + "x" +
                            std::to_string(config.height) + " is not positive");
    if (auto s = StartVideo(config.offscreen); !s) return s;

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The ground shadows darken each pixel once, however many of a figure's triangles fall on it.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    if ((config.fullscreen || kAlwaysFullscreen) && !config.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.width, config.height, flags);
    if (!window_) return Status::Fail(std::string("cannot create a GL window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Status s = Status::Fail(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
        Close();
        return s;
    }
    if (auto s = LoadGlFunctions(); !s) {
        Close();
        return s;
    }
    offscreen_ = config.offscreen;
    fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Offscreen frames are never shown, so waiting for a display refresh would only slow them.
    SDL_GL_SetSwapInterval(config.vsync && !config.offscreen ? 1 : 0);
    return Status::Ok();
}

void Window::Close() {
    // Closing twice, or closing a window that was never opened, does nothing; Open and the
    // destructor rely on this.
    if (!window_) return;
    ReleaseFences();
    if (context_) SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

std::uint32_t Window::id() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

int Window::width() const {
    int w = 0;
    if (window_) SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    if (window_) SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, nullptr);
    return w;
}

int Window::drawableHeight() const {
    int h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, nullptr, &h);
    return h;
}

// A window 1280 units wide with a framebuffer of 2560 pixels gives 2. A closed window has width 0
// and gives 1, which also avoids the division by zero.
float Window::dpiScale() const {
    int w = width();
    return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}

// SDL reports a rate of 0 when it does not know it; that and a failed lookup both become 60, so a
// caller may divide by the result.
int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

// GetString asks whichever context is current, so with several windows MakeCurrent has to come
// first.
std::string Window::glDescription() const {
    if (!window_ || !GlReady()) return "no GL context";
    auto text = [](GLenum name) {
        const GLubyte* s = gl.GetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

void Window::MakeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

Status Window::AdoptCurrentContext() {
    if (!window_) return Status::Fail("the window is not open");
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (!current) return Status::Fail(std::string("no GL context after the device reset: ") + SDL_GetError());
    context_ = current;
    return LoadGlFunctions();
}

Status Window::SetFullscreen(bool on) {
    if (!window_) return Status::Fail("the window is not open");
    if (offscreen_) return Status::Fail("an offscreen window cannot go fullscreen");
    if (on == fullscreen_) return Status::Ok();
    if (kAlwaysFullscreen || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            return Status::Fail(std::string("cannot change fullscreen: ") + SDL_GetError());
        fullscreen_ = on;
        return Status::Ok();
    }
    // A window made windowed goes fullscreen as a borderless window over the whole display, which
    // it really becomes with or without a window manager to grant it: the size SDL reports, and
    // the game lays its screens out for, is then the size it is drawn at.
    if (on) {
        const int display = SDL_GetWindowDisplayIndex(window_);
        SDL_Rect bounds;
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
            return Status::Fail(std::string("cannot change fullscreen: ") + SDL_GetError());
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    fullscreen_ = on;
    return Status::Ok();
}

void Window::Present() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    if (!GlReady()) return;
    // Frames the GPU has finished leave the queue without waiting for them.
    while (!frameFences_.empty() &&
           gl.ClientWaitSync(static_cast<GLsync>(frameFences_.front()), 0, 0) != GL_TIMEOUT_EXPIRED) {
        // Reached for a signalled fence and also for one whose wait failed, so a bad fence cannot
        // block the queue.
        gl.DeleteSync(static_cast<GLsync>(frameFences_.front()));
        frameFences_.pop_front();
    }
    if (GLsync fence = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) frameFences_.push_back(fence);
    // Timing starts after the swap, so time spent waiting for vsync in SDL_GL_SwapWindow is not
    // counted.
    const Uint64 waitStart = SDL_GetPerformanceCounter();
    // Two unfinished frames and the one just fenced make 3, above the limit of 2, so the oldest is
    // waited for and dropped, leaving 2.
    while (static_cast<int>(frameFences_.size()) > kMaxFramesInFlight) {
        auto oldest = static_cast<GLsync>(frameFences_.front());
        // A second is far longer than any frame; a driver that never signals does not hang the game.
        constexpr GLuint64 kOneSecond = 1'000'000'000;
        // The flush bit sends the fence to the GPU if it is still held in the driver; without it
        // the wait could last the full second for nothing.
        gl.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecond);
        gl.DeleteSync(oldest);
        frameFences_.pop_front();
    }
    presentWaitSeconds_ = static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - waitStart) /
                                             static_cast<double>(SDL_GetPerformanceFrequency()));
}

// The queue is emptied even when the GL functions are not loaded; the handles are then dropped
// without a GL call.
void Window::ReleaseFences() {
    for (void* fence : frameFences_)
        if (GlReady()) gl.DeleteSync(static_cast<GLsync>(fence));
    frameFences_.clear();
}

} // namespace gh
