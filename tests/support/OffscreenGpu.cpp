/*
 * Sets up one hidden window and renderer on first use and keeps them for the rest of the program.
 * Start-up problems are stored as text instead of being raised, so a test must look at
 * skipReason() and failure() before it captures. Capture returns a Frame that owns its pixels and
 * no longer depends on the GPU.
 */
#include "tests/support/OffscreenGpu.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "content/UiKit.h"

// Rows are stored one after another, four bytes a pixel: in a frame 320 wide, (2, 1) starts at
// byte 1288. Coordinates are not checked, so the caller keeps them inside the frame.
Rgba Frame::At(int x, int y) const {
    auto i = static_cast<std::size_t>((y * image_.width + x) * 4);
    return {image_.rgba[i], image_.rgba[i + 1], image_.rgba[i + 2], image_.rgba[i + 3]};
}

int Frame::Count(const gh::Rect& area, const std::function<bool(Rgba)>& test) const {
    // Edges are cut to whole pixels, with the right and bottom ones exclusive; an area outside the
    // frame gives an empty loop and 0.
    const int x0 = std::max(0, static_cast<int>(area.x)), y0 = std::max(0, static_cast<int>(area.y));
    const int x1 = std::min(image_.width, static_cast<int>(area.x + area.w));
    const int y1 = std::min(image_.height, static_cast<int>(area.y + area.h));
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(At(x, y)) ? 1 : 0;
    return n;
}

double Frame::MeanBrightness(const gh::Rect& area) const {
    const int x0 = std::max(0, static_cast<int>(area.x)), y0 = std::max(0, static_cast<int>(area.y));
    const int x1 = std::min(image_.width, static_cast<int>(area.x + area.w));
    const int y1 = std::min(image_.height, static_cast<int>(area.y + area.h));
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            sum += At(x, y).Brightness();
    // An area with no pixels in the frame counts as black.
    return n ? sum / n : 0;
}

int Frame::DistinctColours(int cap) const {
    std::set<std::uint32_t> seen;
    // Stops as soon as `cap` colours are found, so a result equal to `cap` means that many or
    // more. Alpha is left out of the key.
    for (std::size_t i = 0; i + 3 < image_.rgba.size() && static_cast<int>(seen.size()) < cap; i += 4)
        seen.insert(
            static_cast<std::uint32_t>(image_.rgba[i] << 16 | image_.rgba[i + 1] << 8 | image_.rgba[i + 2]));
    return static_cast<int>(seen.size());
}

OffscreenGpu& OffscreenGpu::Get() {
    static OffscreenGpu gpu;
    return gpu;
}

OffscreenGpu::OffscreenGpu() {
    picture_.widgets.style = ui::WidgetLook(); // the game's screens, captured as the game draws them
    if (auto video = gh::Window::VideoAvailable(); !video) {
        skip_ = video.reason();
        return;
    }
    gh::WindowConfig config;
    config.width = 320;
    config.height = 180;
    config.offscreen = true;
    config.vsync = false;
    gh::Status s = window_.Open(config);
    // The renderer needs the window's GL context, so it starts only if the window opened; `s`
    // keeps the first failure.
    if (s) s = renderer_.Init();
    if (!s) failure_ = s.reason();
}

// This body runs before the members are destroyed, and renderer_, declared after window_, goes
// before it, so the context is still there for the renderer's clean-up.
OffscreenGpu::~OffscreenGpu() {
    // Other suites may have made their own context current; the renderer lets go of its GPU
    // objects in this one.
    window_.MakeCurrent();
}

Frame OffscreenGpu::Capture(gh::Engine& engine, int width, int height, float renderScale) {
    window_.MakeCurrent();
    gh::RgbaImage image;
    if (auto s = picture_.Capture(renderer_, *engine.scene(), &engine.adverts(), width, height, &image,
                                  renderScale);
        !s) {
        // Does not end the test, so a blank frame of the requested size is returned and the
        // caller's pixel reads stay in range.
        ADD_FAILURE() << "capture failed: " << s.reason();
        image = {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4))};
    }
    return Frame(std::move(image));
}
