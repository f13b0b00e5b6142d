#include "platform/shell/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/render/PipelineStates.h"
#include "platform/render/PipelineWarmUp.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UI.h"

namespace gh {
namespace {

/// SDL's key to the engine's code; 0 for keys the game has no code for. Letters and digits go by
/// where the key sits (its US-layout name), so that W, A, S, D and the fighting keys keep their
/// places on every keyboard layout; the phone's back button is Escape.
int KeyCodeOf(const SDL_Keysym& key) {
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return KeyCode::Letter(static_cast<char>('a' + (key.scancode - SDL_SCANCODE_A)));
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return KeyCode::Letter(static_cast<char>('1' + (key.scancode - SDL_SCANCODE_1)));
    if (key.scancode == SDL_SCANCODE_0) return KeyCode::Letter('0');
    switch (key.sym) {
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_F11:
        return KeyCode::F11;
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    default:
        // Escape, Space, Return and the rest of ASCII are their own codes.
        return key.sym > 0 && key.sym < 128 ? KeyCode::Letter(static_cast<char>(key.sym)) : 0;
    }
}

bool PadControlOf(Uint8 button, GamepadControl* control) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        *control = GamepadControl::South;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        *control = GamepadControl::East;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        *control = GamepadControl::West;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        *control = GamepadControl::North;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        *control = GamepadControl::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        *control = GamepadControl::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        *control = GamepadControl::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        *control = GamepadControl::DpadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        *control = GamepadControl::DpadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        *control = GamepadControl::DpadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        *control = GamepadControl::DpadRight;
        return true;
    default:
        return false;
    }
}

float Seconds(std::uint64_t ticks) {
    return static_cast<float>(static_cast<double>(ticks) /
                              static_cast<double>(SDL_GetPerformanceFrequency()));
}

} // namespace

struct GameWindow::Devices {
    bool started = false;
    std::vector<SDL_GameController*> pads;
    float stickX = 0, stickY = 0;
    // The phone's own motor (SDL's haptic device 0 on Android), used when no controller is there.
    bool hapticStarted = false;
    SDL_Haptic* motor = nullptr;

    void OpenMotor() {
        hapticStarted = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        if (!hapticStarted || SDL_NumHaptics() < 1) return;
        motor = SDL_HapticOpen(0);
        if (motor && SDL_HapticRumbleInit(motor) != 0) {
            SDL_HapticClose(motor);
            motor = nullptr;
        }
    }
    void Rumble(float strength, float seconds) {
        const auto ms = static_cast<Uint32>(seconds * 1000);
        const auto level = static_cast<Uint16>(strength * 0xFFFF);
        bool padRumbled = false;
        for (SDL_GameController* pad : pads)
            padRumbled |= SDL_GameControllerRumble(pad, level, level, ms) == 0;
        if (!padRumbled && motor) SDL_HapticRumblePlay(motor, strength, ms);
    }

    ~Devices() {
        if (motor) SDL_HapticClose(motor);
        if (hapticStarted) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        for (SDL_GameController* pad : pads)
            SDL_GameControllerClose(pad);
        if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
};

GameWindow::GameWindow(Engine& engine, Window& window, SceneRenderer& renderer, ScenePicture& picture,
                       ControlMap controls)
    : engine_(engine), window_(window), renderer_(renderer), picture_(picture),
      controls_(std::move(controls)), input_(engine, controls_), devices_(std::make_unique<Devices>()),
      resolution_(1.0f / static_cast<float>(window.refreshRate())) {
    FollowScreenSize();
    WarmUp();
    if (Status opened = audio_.Open(engine_.audio()); !opened) {
        Log(opened.reason() + "; the game runs silent");
        engine_.SetSynthesisesSound(false);
    }
    // Controllers plugged in now arrive as "device added" events, like those plugged in later.
    devices_->started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!devices_->started) Log(std::string("no game controllers: ") + SDL_GetError());
    devices_->OpenMotor();
    engine_.rumble().SetDevice(
        [devices = devices_.get()](float strength, float seconds) { devices->Rumble(strength, seconds); });
    frameStart_ = SDL_GetPerformanceCounter();
}

GameWindow::~GameWindow() {
    engine_.rumble().SetDevice(nullptr);
    audio_.Close();
}

bool GameWindow::BeginFrame() {
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event))
        Handle(&event);
    if (!closed_ && away()) WaitInBackground();
    if (closed_) return false;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // Whole steps of kFrameStep, the rest carried to the next frame: game time keeps pace with real
    // time, and a frame's length is one of a few values, which keeps a recording of the run small.
    const float elapsed = Seconds(now - frameStart_) + frameCarry_;
    const float steps = std::floor(elapsed / kFrameStep);
    frameSeconds_ = std::clamp(steps * kFrameStep, 0.0f, kMaxFrameSeconds);
    frameCarry_ = frameSeconds_ < kMaxFrameSeconds ? std::max(0.0f, elapsed - frameSeconds_) : 0.0f;
    frameStart_ = now;
    // Every frame, not only on a size event: leaving or entering fullscreen may resize the drawable
    // before (or without) telling, and the screens must lay out for the size they are drawn at.
    FollowScreenSize();
    router().Update();
    return true;
}

void GameWindow::WarmUp() {
    // Small: what matters is that each state is drawn with once, not the pixels.
    constexpr int kWidth = 160, kHeight = 90;
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const std::size_t before = PipelineStates::drawn();
    // Meanwhile the first scene's pictures (the logo's wordmark takes tens of milliseconds) are
    // painted on another thread, so that its first frame need not paint them.
    std::vector<std::shared_ptr<const Picture>> pictures;
    if (const Scene* scene = engine_.scene())
        scene->ForEachObject([&](Object& object) {
            if (const Image* image = object.GetComponent<Image>(); image && image->picture)
                pictures.push_back(image->picture);
        });
    std::thread painter([&pictures] {
        for (const auto& picture : pictures)
            (void)picture->pixels();
    });
    BindWindowFramebuffer();
    PipelineWarmUp().Run(renderer_, kWidth, kHeight);
    painter.join();
    Log("warm-up: " + std::to_string(PipelineStates::drawn() - before) + " pipeline states drawn ahead in " +
        std::to_string(std::lround(Seconds(SDL_GetPerformanceCounter() - start) * 1000)) + " ms");
}

void GameWindow::FollowScreenSize() {
    const int width = window_.drawableWidth(), height = window_.drawableHeight();
    if (width == screenWidth_ && height == screenHeight_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    input_.SetScreenSize(static_cast<float>(width), static_cast<float>(height));
    if (routed_) routed_->SetScreenSize(static_cast<float>(width), static_cast<float>(height));
    renderer_.RedrawNext();
}

void GameWindow::WaitInBackground() {
    Log("the window is in the background: paused");
    router().ReleaseAll();
    engine_.Hold(HoldReason::Background);
    // Silent while away, whichever mix was heard (another engine's, a replay's, is held by nothing).
    AudioMixer* heard = audio_.heard();
    audio_.Hear(nullptr);
    SDL_Event event;
    while (!closed_ && away()) {
        if (!SDL_WaitEventTimeout(&event, 250)) continue;
        // A click or a touch on the window brings it back even where no window manager hands it
        // the focus; it only wakes the game and presses nothing.
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN) {
            focused_ = true;
            minimised_ = false;
            SDL_SetWindowInputFocus(SDL_GetWindowFromID(window_.id()));
            continue;
        }
        Handle(&event);
    }
    audio_.Hear(heard);
    engine_.Release(HoldReason::Background);
    // A phone's surface is made anew on its return; a window may have been covered.
    renderer_.RedrawNext();
    if (!closed_) Log("the window is back: playing");
    // The time away is not game time.
    frameStart_ = SDL_GetPerformanceCounter();
}

void GameWindow::Handle(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    const float dpi = window_.dpiScale();
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        closed_ = true;
        break;
    // A phone app sent to the background (another app, the home button, a call) waits there as a
    // window does when it loses the focus.
    case SDL_APP_WILLENTERBACKGROUND:
        background_ = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        background_ = false;
        break;
    case SDL_APP_LOWMEMORY:
        Log("the system is short of memory: the label textures are let go");
        renderer_.DropCaches();
        picture_.DropCaches();
        break;
    case SDL_RENDER_DEVICE_RESET:
        RebuildGpuObjects();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != window_.id()) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            FollowScreenSize();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            renderer_.RedrawNext();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            router().PointerCancel(kMousePointer);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11 && e.type == SDL_KEYDOWN) ToggleFullscreen();
        if (int code = KeyCodeOf(e.key.keysym)) router().Key(code, e.type == SDL_KEYDOWN);
        break;
    // Touches also arrive as mouse events marked as such; the finger events carry them.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            router().PointerDown(kMousePointer, static_cast<float>(e.button.x) * dpi,
                                 static_cast<float>(e.button.y) * dpi);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            router().PointerUp(kMousePointer, static_cast<float>(e.button.x) * dpi,
                               static_cast<float>(e.button.y) * dpi);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            router().PointerMove(kMousePointer, static_cast<float>(e.motion.x) * dpi,
                                 static_cast<float>(e.motion.y) * dpi);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window; the mouse keeps its own pointer id.
        const PointerId id = e.tfinger.fingerId == kMousePointer ? kMousePointer - 1 : e.tfinger.fingerId;
        const float x = e.tfinger.x * static_cast<float>(window_.drawableWidth());
        const float y = e.tfinger.y * static_cast<float>(window_.drawableHeight());
        if (e.type == SDL_FINGERDOWN)
            router().PointerDown(id, x, y);
        else if (e.type == SDL_FINGERMOTION)
            router().PointerMove(id, x, y);
        else
            router().PointerUp(id, x, y);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            devices_->pads.push_back(pad);
            Log(std::string("game controller: ") +
                (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto& pads = devices_->pads;
        auto it = std::find_if(pads.begin(), pads.end(), [&](SDL_GameController* pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which;
        });
        if (it != pads.end()) {
            SDL_GameControllerClose(*it);
            pads.erase(it);
            router().ReleaseAll();
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            const float value = static_cast<float>(e.caxis.value) / 32767.0f;
            (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? devices_->stickX : devices_->stickY) = value;
            router().GamepadStick(devices_->stickX, devices_->stickY);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (GamepadControl control; PadControlOf(e.cbutton.button, &control))
            router().GamepadButton(control, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    default:
        break;
    }
}

void GameWindow::RebuildGpuObjects() {
    Log("the GL context was lost: making the GPU objects again");
    Status status = window_.AdoptCurrentContext();
    if (status) status = renderer_.Rebuild();
    if (!status) {
        Log("cannot draw after the device reset, the game quits: " + status.reason());
        closed_ = true;
    }
}

void GameWindow::ToggleFullscreen() {
    if (auto s = window_.SetFullscreen(!window_.fullscreen()); !s) Log(s.reason());
    FollowScreenSize();
}

void GameWindow::RouteInputTo(Engine* engine) {
    router().ReleaseAll();
    routed_.reset();
    if (engine && engine != &engine_) {
        routed_ = std::make_unique<InputRouter>(*engine, controls_);
        routed_->SetScreenSize(static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
    }
    renderer_.RedrawNext();
}

void GameWindow::Draw(Scene& scene) {
    const std::uint64_t start = SDL_GetPerformanceCounter();
    BindWindowFramebuffer();
    // Another engine's scene (a replay's) is watched, not played: it is drawn without its adverts,
    // which are no part of what it shows, and without the touch controls, which drive nothing there.
    picture_.widgets.paintsTouchControls = !routed_ && !watched_;
    drawn_ = picture_.Draw(renderer_, scene, routed_ ? nullptr : &engine_.adverts(), window_.drawableWidth(),
                           window_.drawableHeight());
    drawSeconds_ = Seconds(SDL_GetPerformanceCounter() - start);
}

void GameWindow::Draw(const UIDrawList& ui) {
    BindWindowFramebuffer();
    picture_.world.Clear();
    drawn_ = renderer_.Draw(picture_.world, ui, window_.drawableWidth(), window_.drawableHeight());
}

void GameWindow::EndFrame() {
    // A frame the renderer left undrawn is the one on show already: nothing to present, and its
    // cost says nothing of the render scale.
    if (drawn_) {
        window_.Present();
        // The display may have moved to a screen of another refresh rate.
        resolution_.SetBudget(1.0f / static_cast<float>(window_.refreshRate()));
        renderer_.SetRenderScale(resolution_.Update(drawSeconds_ + window_.presentWaitSeconds()));
    }
    drawn_ = false;
    drawSeconds_ = 0;
    // With vsync the present has waited for the display; where the driver does not wait, the frame
    // waits out the rest of the display's refresh here instead.
    const float spent = Seconds(SDL_GetPerformanceCounter() - frameStart_);
    const float rest = 1.0f / static_cast<float>(window_.refreshRate()) - spent;
    waitedSeconds_ = 0;
    if (rest > 0.001f) {
        const std::uint64_t waitFrom = SDL_GetPerformanceCounter();
        SDL_Delay(static_cast<Uint32>(rest * 1000));
        waitedSeconds_ = Seconds(SDL_GetPerformanceCounter() - waitFrom);
    }
}

} // namespace gh
