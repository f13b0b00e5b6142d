// A hidden GL window and a scene renderer shared by the whole test program (making a context is
// the slow part), and helpers that read rendered frames back as pixels.
//
//   OffscreenGpu::Get  - the shared one; skipReason() when the machine has no video device at all,
//                        failure() when it has one that cannot draw (a real fault)
//   Capture            - one frame of the engine's scene, read back
//   Frame              - pixel access and counts over a read-back frame
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/image/Png.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/shell/ScenePicture.h"

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    int Brightness() const { return r + g + b; }
};

class Frame {
  public:
    explicit Frame(gh::RgbaImage image) : image_(std::move(image)) {}
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Rgba At(int x, int y) const;
    /// Pixels of `area` (clipped to the frame) for which `test` holds.
    int Count(const gh::Rect& area, const std::function<bool(Rgba)>& test) const;
    /// Mean brightness (r + g + b, 0..765) over `area`.
    double MeanBrightness(const gh::Rect& area) const;
    /// Distinct colours in the whole frame, up to `cap`.
    int DistinctColours(int cap = 4096) const;

  private:
    gh::RgbaImage image_;
};

class OffscreenGpu {
  public:
    static OffscreenGpu& Get();
    ~OffscreenGpu();

    const std::string& skipReason() const { return skip_; }
    const std::string& failure() const { return failure_; }
    gh::SceneRenderer& renderer() { return renderer_; }
    gh::ScenePicture& picture() { return picture_; }

    /// The current scene of `engine` at `width` x `height`, its adverts' overlay included, the
    /// world drawn at `renderScale`.
    Frame Capture(gh::Engine& engine, int width = 1280, int height = 720, float renderScale = 1);

  private:
    OffscreenGpu();
    gh::Window window_;
    gh::SceneRenderer renderer_;
    gh::ScenePicture picture_;
    std::string skip_, failure_;
};

/// In a test's SetUp: skips where there is no video device, fails where drawing cannot start.
#define GH_REQUIRE_GPU()                                                                                     \
    do {                                                                                                     \
        if (!OffscreenGpu::Get().skipReason().empty())                                                       \
            GTEST_SKIP() << "SDL reports no video device: " << OffscreenGpu::Get().skipReason();             \
        ASSERT_TRUE(OffscreenGpu::Get().failure().empty())                                                   \
            << "graphics could not start: " << OffscreenGpu::Get().failure();                                \
    } while (false)
