// The window loop as a phone drives it: its back button, the app sent to the background and back,
// the system short of memory, and the GL context lost under a running scene.
#include "platform/shell/GameWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <variant>

#include "common/GameNames.h"
#include "content/GameControls.h"
#include "platform/core/Input.h"
#include "platform/render/GfxGl.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "tests/support/GameHarness.h"
#include "tests/support/OffscreenGpu.h"

namespace {

void Push(const SDL_Event& event) {
    // A poll that ended early (the background wait) leaves SDL's end-of-poll marker queued, which
    // would end the next frame's poll before this event.
    SDL_FlushEvent(SDL_POLLSENTINEL);
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

void PushType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    Push(event);
}

void PushKey(bool down, SDL_Scancode scancode, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    Push(event);
}

class GameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GH_REQUIRE_GPU();
        gh::WindowConfig config;
        config.width = 640;
        config.height = 360;
        config.offscreen = true;
        ASSERT_TRUE(window.Open(config));
        ASSERT_TRUE(renderer.Init());
        game.Start(SceneNames::MainMenu);
        game.Frames(2);
        loop = std::make_unique<gh::GameWindow>(game.engine(), window, renderer, picture, GameControls());
    }
    /// One frame through the window loop, as the game's frame loop runs it.
    void Frame() {
        ASSERT_TRUE(loop->BeginFrame());
        game.engine().RunFrame(1.0f / 60);
    }
    bool Held(int code) { return game.engine().input().keyboard.Held(code); }
    bool Logged(const std::string& text) {
        const auto logs = game.Logs();
        return std::find(logs.begin(), logs.end(), text) != logs.end();
    }
    gh::RgbaImage Capture(float renderScale = 1) {
        gh::RgbaImage image;
        EXPECT_TRUE(
            picture.Capture(renderer, game.scene(), &game.engine().adverts(), 640, 360, &image, renderScale));
        return image;
    }

    static bool OneColour(const gh::RgbaImage& image) {
        for (std::size_t i = 4; i < image.rgba.size(); ++i)
            if (image.rgba[i] != image.rgba[i % 4]) return false;
        return true;
    }

    // Destroyed in reverse: the loop, then the renderer's GPU objects, then the window and its context.
    GameHarness game;
    gh::Window window;
    gh::SceneRenderer renderer;
    gh::ScenePicture picture;
    std::unique_ptr<gh::GameWindow> loop;
};

TEST_F(GameWindowTest, BackButtonIsEscapeAndLettersGoByWhereTheKeySits) {
    struct Case {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        int expected;
        int notExpected;
    };
    const Case cases[] = {
        {"the phone's back button", SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, gh::KeyCode::Escape, 0},
        {"W's place on an AZERTY keyboard (Z)", SDL_SCANCODE_W, SDLK_z, gh::KeyCode::Letter('w'),
         gh::KeyCode::Letter('z')},
        {"A's place on an AZERTY keyboard (Q)", SDL_SCANCODE_A, SDLK_q, gh::KeyCode::Letter('a'),
         gh::KeyCode::Letter('q')},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, gh::KeyCode::Escape, 0},
    };
    for (const Case& c : cases) {
        PushKey(true, c.scancode, c.sym);
        Frame();
        EXPECT_TRUE(Held(c.expected)) << c.what;
        if (c.notExpected) {
            EXPECT_FALSE(Held(c.notExpected)) << c.what;
        }
        PushKey(false, c.scancode, c.sym);
        Frame();
        EXPECT_FALSE(Held(c.expected)) << c.what;
    }
}

TEST_F(GameWindowTest, AppInTheBackgroundWaitsMutedWithInputLetGoAndTheTimeAwayIsNoGameTime) {
    PushKey(true, SDL_SCANCODE_F, SDLK_f);
    Frame();
    ASSERT_TRUE(Held(gh::KeyCode::Letter('f')));
    const std::int64_t frame = game.engine().frame();

    PushType(SDL_APP_WILLENTERBACKGROUND);
    bool mutedAway = false;
    std::thread system([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        mutedAway = game.engine().audio().muted();
        PushType(SDL_APP_DIDENTERFOREGROUND);
    });
    const auto started = std::chrono::steady_clock::now();
    const bool open = loop->BeginFrame();
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - started;
    system.join();

    ASSERT_TRUE(open);
    EXPECT_GE(waited.count(), 0.25) << "the loop went on while the app was in the background";
    EXPECT_TRUE(mutedAway);
    EXPECT_FALSE(game.engine().audio().muted());
    EXPECT_EQ(game.engine().frame(), frame);
    EXPECT_LT(loop->frameSeconds(), 0.05f) << "the time away counted as the next frame's";
    EXPECT_TRUE(Logged("the window is in the background: paused"));
    EXPECT_TRUE(Logged("the window is back: playing"));
    game.engine().RunFrame(1.0f / 60);
    EXPECT_FALSE(Held(gh::KeyCode::Letter('f'))) << "a key held when the app left stays held";
}

TEST_F(GameWindowTest, ShortOfMemoryTheRendererLetsGoOfItsLabelTextures) {
    Capture();
    ASSERT_GT(renderer.ui().cachedTextCount(), 0u);
    PushType(SDL_APP_LOWMEMORY);
    Frame();
    EXPECT_EQ(renderer.ui().cachedTextCount(), 0u);
    EXPECT_TRUE(Logged("the system is short of memory: the label textures are let go"));
}

TEST_F(GameWindowTest, AfterTheContextIsLostTheNextFrameLooksTheSameAtEveryRenderScale) {
    // Below full scale the world is drawn into a target of its own, which must be made anew too.
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        const gh::RgbaImage before = Capture(scale);
        ASSERT_FALSE(OneColour(before)) << "the scene was not drawn at all";
        // What a phone's driver does in the background: the context is gone, SDL makes a new one.
        SDL_Window* sdlWindow = SDL_GetWindowFromID(window.id());
        SDL_GL_DeleteContext(SDL_GL_GetCurrentContext());
        ASSERT_NE(SDL_GL_CreateContext(sdlWindow), nullptr) << SDL_GetError();
        PushType(SDL_RENDER_DEVICE_RESET);
        ASSERT_TRUE(loop->BeginFrame()); // the events only: the scene stands as it was drawn
        const gh::RgbaImage after = Capture(scale);
        ASSERT_EQ(after.rgba.size(), before.rgba.size());
        EXPECT_TRUE(after.rgba == before.rgba) << "the frame after the device reset differs";
        EXPECT_TRUE(Logged("the GL context was lost: making the GPU objects again"));
    }
}

// A GPU that lags behind the CPU: a frame's fence is not passed until the CPU waits for it, as on
// a phone whose GPU is still drawing the frame before. The software GPU here is done with each
// frame by the time it is shown, which would hide a loop that lets the CPU run further ahead.
class LaggingGpu {
  public:
    LaggingGpu() {
        wait_ = std::exchange(gh::gl.ClientWaitSync, &Wait);
        delete_ = std::exchange(gh::gl.DeleteSync, &Delete);
    }
    ~LaggingGpu() {
        gh::gl.ClientWaitSync = wait_;
        gh::gl.DeleteSync = delete_;
        waitedFor_.clear();
    }
    LaggingGpu(const LaggingGpu&) = delete;
    LaggingGpu& operator=(const LaggingGpu&) = delete;

  private:
    static GLenum Wait(GLsync fence, GLbitfield flags, GLuint64 timeout) {
        if (timeout == 0 && !waitedFor_.contains(fence)) return GL_TIMEOUT_EXPIRED;
        waitedFor_.insert(fence);
        return wait_(fence, flags, timeout);
    }
    static void Delete(GLsync fence) {
        waitedFor_.erase(fence);
        delete_(fence);
    }

    static inline PFNGLCLIENTWAITSYNCPROC wait_ = nullptr;
    static inline PFNGLDELETESYNCPROC delete_ = nullptr;
    static inline std::set<GLsync> waitedFor_;
};

TEST_F(GameWindowTest, TheWindowLoopKeepsAtMostOneFrameInFlight) {
    // Each frame drawn in full and presented, as in a fight: the CPU never runs more than the frame
    // on show ahead of the GPU, on a GPU that keeps up and on one that lags.
    for (const bool lagging : {false, true}) {
        std::optional<LaggingGpu> lag;
        if (lagging) lag.emplace();
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(loop->BeginFrame());
            gh::Scene* scene = game.engine().Update(loop->frameSeconds());
            ASSERT_NE(scene, nullptr);
            renderer.RedrawNext();
            loop->Draw(*scene);
            game.engine().EndFrame();
            loop->EndFrame();
            EXPECT_EQ(window.framesInFlight(), 1) << (lagging ? "lagging GPU, frame " : "frame ") << i;
        }
    }
}

TEST_F(GameWindowTest, AReplayIsDrawnWithoutTheTouchControlsWhichItsSceneKeeps) {
    // A fight past its instruction panel, in an engine of its own as a replay's is.
    GameHarness replay;
    replay.Start(SceneNames::Battle);
    replay.Frames(2);
    ASSERT_TRUE(replay.Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
    replay.Frames(30);
    gh::Object* jump = nullptr;
    for (gh::Object* o : replay.scene().FindByPathSuffix(std::string("ButtonPad/") + Controls::Jump))
        jump = o;
    ASSERT_NE(jump, nullptr);
    auto drawsJump = [&] {
        renderer.RedrawNext();
        loop->Draw(replay.scene());
        int found = 0;
        for (const auto& entry : picture.ui.entries())
            if (const auto* run = std::get_if<gh::UITextRun>(&entry))
                found += run->text == OnScreenLabel(Controls::Jump);
        return found > 0;
    };
    struct Case {
        const char* what;
        bool routed, watched, drawn;
    } cases[] = {
        {"played in the window", false, false, true},
        {"another engine's, watched in the window", true, false, false},
        {"the window's own engine playing a recording", false, true, false},
        {"played again", false, false, true},
    };
    for (const Case& c : cases) {
        loop->RouteInputTo(c.routed ? &replay.engine() : nullptr);
        loop->SetWatched(c.watched);
        EXPECT_EQ(drawsJump(), c.drawn) << c.what;
        EXPECT_TRUE(jump->activeInHierarchy()) << c.what << ": the scene keeps its controls";
    }
}

} // namespace
