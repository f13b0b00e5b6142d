/*
 * Draws small frames into an offscreen target, reads the pixels back and compares them with
 * colours worked out by hand, along with counters the renderers keep of uploads, draws and cached
 * labels. One suite fixture opens the window and builds the GPU objects, and the rendering tests
 * share them, so counters and caches carry over from test to test. The usual path is a world pass
 * from Begin to End, which paints the whole frame, then perhaps a UI pass on top, then a read of
 * the pixels. The two matrix tests need no GL and stand outside the fixture.
 */
#include "platform/core/Mat4.h"
#include "platform/render/GfxDevice.h"
#include "platform/render/GfxRenderer2D.h"
#include "platform/render/GfxRenderer3D.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gh;

// Pixel positions written as plain numbers in the tests below assume this size; changing it moves
// what they probe.
constexpr int kW = 160, kH = 120;
const Color kSky{0.2f, 0.4f, 0.8f, 1};
const Color kBlack{0, 0, 0, 1}; // gh::Color{} is white

// Channels are held as int, so sums and differences of bytes neither wrap nor print as characters.
struct Texel {
    int r, g, b, a;
};

// Everything a frame needs, made once for the whole suite (making a context is the slow part).
// Members go in reverse order, so GPU objects are gone before their window.
struct Gpu {
    Window window;
    // The renderers, target and meshes come after the window because Start makes them in its GL
    // context.
    Renderer3D renderer3d;
    Renderer2D renderer2d;
    Framebuffer target;
    GpuMesh box, plane;

    // Each step runs only while the status is still good, so the first failure skips the rest and
    // its reason is what comes back. The window must open first, since the other steps need its
    // context.
    Status Start() {
        WindowConfig config;
        config.width = kW;
        config.height = kH;
        config.offscreen = true;
        Status s = window.Open(config);
        if (s) s = renderer3d.Init();
        if (s) s = renderer2d.Init();
        if (s) s = target.Create(kW, kH);
        if (s) s = box.Upload(Mesh::Box({2, 2, 2}));
        if (s) s = plane.Upload(Mesh::Plane(40, 40));
        return s;
    }
};

// Shared fixture of the rendering tests. The GPU objects live in statics from the first test to
// the last, so a test that needs a changed mesh or texture makes its own rather than altering the
// shared one.
class Gfx : public testing::Test {
  protected:
    // Runs once before the first test. It only records what went wrong; SetUp then turns that into
    // a skip or a failure for each test.
    static void SetUpTestSuite() {
        // Asked before anything is opened, so that a machine with no video device can be told
        // apart from one where starting graphics fails.
        if (auto video = Window::VideoAvailable(); !video) {
            skipReason_ = video.reason();
            return;
        }
        gpu_ = std::make_unique<Gpu>();
        // On a failure gpu_ stays set but only partly started. The check of failure_ in SetUp
        // keeps test bodies from touching it.
        if (auto s = gpu_->Start(); !s) failure_ = s.reason();
    }
    // Lets go of the GPU objects here, while SDL and GL are still up, rather than leaving them to
    // the destruction of statics at exit.
    static void TearDownTestSuite() { gpu_.reset(); }
    void SetUp() override {
        // No video device at all is the one reason to skip; a device without GL is a failure.
        if (!skipReason_.empty()) GTEST_SKIP() << "SDL reports no video device: " << skipReason_;
        // A fatal failure in SetUp makes gtest leave out the test body, so no test draws with
        // half-made objects.
        ASSERT_TRUE(failure_.empty()) << "graphics could not start: " << failure_;
        // Each test starts with the offscreen target bound, whatever the one before it left.
        gpu_->target.Bind();
    }

    // A scene-free environment: one flat sky colour, fog off, light and ambient as given.
    static RenderEnvironment Flat(Color sky, Vec3 lightDirection, Color light, Color ambient) {
        RenderEnvironment env;
        // With all three sky colours equal there is no gradient, so any pixel not covered by an
        // object can be compared with the one colour.
        env.skyTop = env.skyHorizon = env.skyBottom = env.fogColor = sky;
        env.lightDirection = lightDirection;
        env.lightColor = light;
        env.ambient = ambient;
        env.fogStart = env.fogEnd = 0;
        return env;
    }
    // Without a highlight, a lit pixel is simply base × (ambient + light × cosine), which the
    // tests can work out by hand.
    static RenderMaterial Matte(Color base) {
        RenderMaterial m;
        m.baseColor = base;
        m.specular = 0;
        return m;
    }
    // A camera at (0, 1, -6) looking along +Z at a box centred on (0, 1, 0).
    static RenderCamera FrontCamera() {
        // The rotation is left at its default, which looks along +Z. The two-unit box then has its
        // near face at z = -1, five units away.
        RenderCamera c;
        c.position = {0, 1, -6};
        return c;
    }
    // Reads the target back as four bytes a pixel, with row 0 at the top of the picture. The bytes
    // are a copy, so frames can be kept and compared after more drawing.
    static std::vector<std::uint8_t> Frame() { return gpu_->target.ReadPixels(); }
    static Texel At(const std::vector<std::uint8_t>& px, int x, int y) {
        // For example, the centre (80, 60) starts at byte (60 × 160 + 80) × 4 = 38720. There is no
        // range check, so x and y must lie inside the frame.
        auto i = static_cast<std::size_t>((y * kW + x) * 4);
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    // Colours may be off by a few steps of 255 for rounding, but alpha must be exactly 255
    // whatever `want` holds: the finished frame is opaque even under see-through drawing.
    static void ExpectNear(Texel got, Color want, const char* where, int tolerance = 3) {
        EXPECT_NEAR(got.r, want.r * 255, tolerance) << where;
        EXPECT_NEAR(got.g, want.g * 255, tolerance) << where;
        EXPECT_NEAR(got.b, want.b * 255, tolerance) << where;
        EXPECT_EQ(got.a, 255) << where;
    }
    // A pixel that should show `want`, and what it shows.
    struct Probe {
        // Counted in target pixels from the top left, not in UI units, which matters when a test
        // draws at a scale other than 1.
        int x, y;
        Color want;
        const char* where;
    };
    static void ExpectPixels(const std::vector<std::uint8_t>& px, std::initializer_list<Probe> probes) {
        for (const Probe& p : probes)
            ExpectNear(At(px, p.x, p.y), p.want, p.where);
    }
    // Runs from 0 for black to 765 for white; kSky gives 51 + 102 + 204 = 357. Different colours
    // can share a sum, so it tells light from dark, not hue.
    static int Brightness(Texel p) { return p.r + p.g + p.b; }

    // Both stay empty when graphics started, which is what SetUp tests for.
    static inline std::string skipReason_, failure_;
    static inline std::unique_ptr<Gpu> gpu_;
    static Window& window() { return gpu_->window; }
    static Renderer3D& world() { return gpu_->renderer3d; }
    static Renderer2D& ui() { return gpu_->renderer2d; }
    // Starts a UI pass over an empty black world, `scale` pixels a UI unit.
    static void BeginUiOverBlack(float scale = 1) {
        // The empty world pass wipes what the previous frame or test left in the target. The
        // caller draws its UI next and must call ui().End() before reading pixels.
        world().Begin(kW, kH, FrontCamera(), Flat(kBlack, {0, 0, 1}, kBlack, kBlack));
        world().End();
        ui().Begin(kW, kH, scale);
    }
};

// ---- matrices (no GL needed) ------------------------------------------------------------------

Vec3 Times3(const std::array<float, 9>& n, const Vec3& v) {
    // The nine floats are stored column by column: n[0], n[1], n[2] are the first column, the one
    // that x multiplies.
    return {n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
            n[2] * v.x + n[5] * v.y + n[8] * v.z};
}

TEST(GfxMath, ComposeAndViewPlacePoints) {
    // Scale comes first, then the turn, then the move: (1, 0, 0) becomes (2, 0, 0), then (0, 0,
    // -2), then (1, 2, 1).
    Mat4 model = Mat4::Compose({1, 2, 3}, Quat::FromEuler(0, 90, 0), {2, 1, 1});
    Vec3 p = model.TransformPoint({1, 0, 0}); // scaled to 2 on X, turned to -Z, moved
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 1, 1e-5f);

    // GL's view space looks down -Z with +X right: a point ahead of the camera lands at -Z.
    Mat4 view = Mat4::View({0, 1, -5}, Quat::FromEuler(0, 90, 0)); // looking along +X
    // Facing +X puts the camera's right along -Z, so one step to z = -6 must come out as +1 on
    // view X, and four units ahead as -4 on view Z.
    Vec3 ahead = view.TransformPoint({4, 1, -5}), right = view.TransformPoint({0, 1, -6});
    EXPECT_NEAR(ahead.x, 0, 1e-5f);
    EXPECT_NEAR(ahead.z, -4, 1e-5f);
    EXPECT_NEAR(right.x, 1, 1e-5f);
    EXPECT_NEAR(right.z, 0, 1e-5f);
}

TEST(GfxMath, NormalsStayPerpendicularUnderAnyScale) {
    // A slanted surface stretched unevenly, and mirrored: its normal must stay at right angles
    // to the surface and on the same side.
    Vec3 along{1, 1, 0}, normal{-1, 1, 0};
    // With the first scale, and leaving the turn aside, the slope (1, 1, 0) becomes (3, 1, 0).
    // Scaling the normal the same way gives (-3, 1, 0), whose dot product with it is -8; the right
    // one points along (-1/3, 1, 0), which gives 0.
    for (Vec3 scale : {Vec3{3, 1, 1}, Vec3{-2, 1, 1}, Vec3{1, 0.5f, 4}}) {
        // The model has no translation, so TransformPoint can be used on directions below.
        Mat4 model = Mat4::Compose({}, Quat::FromEuler(10, 20, 30), scale);
        Vec3 n = Times3(NormalMatrix(model), normal);
        EXPECT_NEAR(Dot(model.TransformPoint(along), n), 0, 1e-4f);
        // The second direction lying in the surface. At right angles to both, the normal is fixed
        // but for its length and sign; the sign is checked next.
        EXPECT_NEAR(Dot(model.TransformPoint({0, 0, 1}), n), 0, 1e-4f);
        // A mirroring scale has a negative determinant, so a normal matrix that lost track of its
        // sign would pass both right-angle checks and still point inward.
        Vec3 outside = model.TransformPoint(normal);
        EXPECT_GT(Dot(outside, n), 0) << "the normal keeps to its side";
        // Turns leave the determinant alone, so its sign is that of the scales multiplied:
        // negative only for the row with -2.
        EXPECT_EQ(model.Determinant3() < 0, scale.x < 0);
    }
}

// ---- rendering -----------------------------------------------------------------------------------

TEST_F(Gfx, OffscreenWindowReportsItsSize) {
    EXPECT_EQ(window().width(), kW);
    EXPECT_EQ(window().height(), kH);
    EXPECT_EQ(window().drawableWidth(), kW);
    EXPECT_FLOAT_EQ(window().dpiScale(), 1.0f);
    EXPECT_NE(window().id(), 0u);
    EXPECT_NE(window().glDescription().find("OpenGL ES 3"), std::string::npos) << window().glDescription();
    // An offscreen window cannot go fullscreen, and the call has to say so through its status
    // rather than report success.
    auto s = window().SetFullscreen(true);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.reason().empty());
}

TEST_F(Gfx, PresentKeepsAtMostOneFrameInFlight) {
    // Frames heavy enough that the GPU lags behind the presents.
    auto heavyFrame = [] {
        world().Begin(kW, kH, FrontCamera(), Flat(kSky, {0, 0, 1}, {1, 1, 1, 1}, kBlack));
        // Each box is 40 units wide and high once scaled, so all 300 cover the whole view and the
        // GPU has far more to fill than the CPU has to submit.
        for (int i = 0; i < 300; ++i)
            world().Draw(gpu_->box, Mat4::Compose({0, 1, 0}, {}, {20, 20, 0.1f}), Matte({1, 1, 1, 1}));
        world().End();
    };
    for (int i = 0; i < 10; ++i) {
        heavyFrame();
        window().Present();
        // Exactly one: the frame just presented has its fence, and those before it have been
        // passed.
        EXPECT_EQ(window().framesInFlight(), 1) << "frame " << i << ": the CPU ran ahead of the GPU";
        EXPECT_GE(window().framesInFlight(), 1) << "the frame just shown is fenced";
    }
    // Once the GPU has caught up, the queue empties down to the newest frame without a wait.
    Frame();
    // Reading the pixels made the GPU finish everything drawn so far, so only the fence this
    // present adds can be left.
    window().Present();
    EXPECT_EQ(window().framesInFlight(), 1);
}

TEST_F(Gfx, ClearFrameIsSkyEverywhere) {
    world().Begin(kW, kH, FrontCamera(), Flat(kSky, {0, 0, 1}, {1, 1, 1, 1}, kBlack));
    world().End();
    auto px = Frame();
    // Checked fatally, because At indexes the buffer without a range check.
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kW * kH * 4));
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {kW / 2, kH / 2}, {0, kH - 1}, {kW - 1, kH - 1}})
        ExpectNear(At(px, x, y), kSky, "sky");
}

TEST_F(Gfx, LitBoxFacesTheCameraWithCornersLeftToTheSky) {
    const Color base{0.8f, 0.4f, 0.2f, 1}, light{0.6f, 0.6f, 0.6f, 1}, ambient{0.2f, 0.2f, 0.2f, 1};
    struct Case {
        const char* name;
        Vec3 lightDirection;
        // The cosine between the near face's normal, -Z, and the direction back to the light.
        // Light from behind the face counts as 0, not as a negative amount.
        float lightOnNearFace;
    } cases[] = {
        {"light from behind the camera", {0, 0, 1}, 1},
        {"light from behind the box", {0, 0, -1}, 0},
        {"light from the camera's upper left", Normalized({1, -1, 1}), 1 / std::sqrt(3.0f)},
    };
    for (const auto& c : cases) {
        world().Begin(kW, kH, FrontCamera(), Flat(kSky, c.lightDirection, light, ambient));
        world().Draw(gpu_->box, Mat4::Compose({0, 1, 0}, {}, {1, 1, 1}), Matte(base));
        world().End();
        auto px = Frame();
        // Light and ambient are greys, so their red stands for all channels. From the upper left k
        // = 0.2 + 0.6 × 0.577 = 0.546, which makes the red 0.8 × 0.546 × 255, about 111.
        float k = ambient.r + light.r * c.lightOnNearFace;
        ExpectNear(At(px, kW / 2, kH / 2), {base.r * k, base.g * k, base.b * k, 1}, c.name);
        // One pixel in from each corner, where the box does not reach, so neither the light nor
        // the box may have changed the sky.
        for (auto [x, y] : {std::pair{1, 1}, {kW - 2, 1}, {1, kH - 2}, {kW - 2, kH - 2}})
            ExpectNear(At(px, x, y), kSky, c.name);
    }
}

TEST_F(Gfx, TheWorldsMeshesAreUploadedAgainOnlyWhenTheyChange) {
    // Frames one after another, each drawn from a mesh placed, coloured and shaped as its row says:
    // an unchanged frame reuses what is uploaded, and any change shows in the picture.
    GpuMesh mesh;
    // A mesh of the test's own, since the reshaping row would otherwise change the box that other
    // tests draw.
    ASSERT_TRUE(mesh.Upload(Mesh::Box({2, 2, 2})));
    const Color red{0.8f, 0.1f, 0.1f, 1}, green{0.1f, 0.8f, 0.1f, 1};
    const Vec3 middle{0, 1, 0}, left{-1.5f, 1, 0};
    struct Case {
        const char* name;
        Vec3 at;
        Color colour;
        bool reshaped; // the mesh uploaded anew, smaller
        // Uploads this frame alone may cause: 1 after any change to place, colour or shape, 0 for
        // a repeat.
        std::size_t uploads;
        Color atCentre, offCentre; // the pixel at the frame's centre, and one a quarter of it right
    } cases[] = {
        {"first", middle, red, false, 1, red, red},
        {"the same again", middle, red, false, 0, red, red},
        {"moved", left, red, false, 1, kSky, kSky},
        {"moved back", middle, red, false, 1, red, red},
        {"recoloured", middle, green, false, 1, green, green},
        {"reshaped", middle, green, true, 1, green, kSky},
        {"the same again, reshaped", middle, green, false, 0, green, kSky},
    };
    // The order of the rows matters: each is judged against the frame before it, and the last one
    // still draws the small mesh uploaded by the row above it.
    for (const Case& c : cases) {
        if (c.reshaped) {
            // The same GpuMesh object gets new contents while place and colour stay put, so the
            // renderer has to notice the new shape and not just which object was drawn.
            ASSERT_TRUE(mesh.Upload(Mesh::Box({0.5f, 0.5f, 0.5f})));
        }
        // The count runs on across the suite, so only the difference made by this frame says
        // anything.
        const std::size_t before = world().batchUploads();
        // No light and full white ambient, so the material's colour reaches the pixel unshaded.
        world().Begin(kW, kH, FrontCamera(), Flat(kSky, {0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}));
        world().Draw(mesh, Mat4::Compose(c.at, {}, {1, 1, 1}), Matte(c.colour));
        world().End();
        EXPECT_EQ(world().batchUploads() - before, c.uploads) << c.name;
        const auto px = Frame();
        ExpectNear(At(px, kW / 2, kH / 2), c.atCentre, c.name);
        // At x = 80 + 20 = 100. The two-unit box covers this pixel, the half-unit one does not,
        // and the box moved to x = -1.5 covers neither this nor the centre.
        ExpectNear(At(px, kW / 2 + kW / 8, kH / 2), c.offCentre, c.name);
    }
}

TEST_F(Gfx, WorldRightIsScreenRightForAnyCameraTurn) {
    // A box one unit to the camera's right, for cameras turned about Y; it must land right of
    // centre where WorldToScreen says.
    for (float yaw : {0.0f, 90.0f, -135.0f}) {
        RenderCamera cam;
        cam.rotation = Quat::FromEuler(0, yaw, 0);
        Vec3 forward = cam.rotation.Rotate(Vec3::Forward()), right = cam.rotation.Rotate(Vec3::Right());
        // Six units back from the origin along its own view, so the scene looks alike from each
        // yaw and one set of limits fits them all.
        cam.position = -forward * 6.0f;
        // At half scale the box is one unit wide, so it reaches from 1 to 2 units right of the
        // view's middle.
        Vec3 where = right * 1.5f;
        // Light along the view direction strikes the near face head-on at each yaw, so the white
        // box shows at full brightness.
        world().Begin(kW, kH, cam, Flat(kSky, forward, {1, 1, 1, 1}, kBlack));
        world().Draw(gpu_->box, Mat4::Compose(where, cam.rotation, {0.5f, 0.5f, 0.5f}), Matte({1, 1, 1, 1}));
        world().End();
        auto px = Frame();
        float sx = 0, sy = 0;
        // Asked after End: the projection used is that of the camera given to the last Begin.
        ASSERT_TRUE(world().WorldToScreen(where, &sx, &sy));
        EXPECT_GT(sx, kW * 0.6f) << yaw;
        EXPECT_NEAR(sy, kH * 0.5f, 1) << yaw;
        EXPECT_GT(Brightness(At(px, static_cast<int>(sx), static_cast<int>(sy))), 600) << yaw;
        // The pixel as far left of centre as the box is right of it. A picture flipped left to
        // right would show the box here.
        EXPECT_EQ(Brightness(At(px, kW - 1 - static_cast<int>(sx), static_cast<int>(sy))),
                  Brightness({51, 102, 204, 255}))
            << "the mirror position must be sky, yaw " << yaw;
        // A point one unit behind the camera has no place on screen. Dividing by its negative
        // depth would give a plausible but wrong one, so the call must return false.
        EXPECT_FALSE(world().WorldToScreen(cam.position - forward, &sx, &sy))
            << "behind the camera, yaw " << yaw;
    }
}

TEST_F(Gfx, MirroredModelStillShowsItsOutsideLit) {
    const Color base{0.5f, 0.5f, 0.5f, 1};
    world().Begin(kW, kH, FrontCamera(), Flat(kSky, {0, 0, 1}, {1, 1, 1, 1}, kBlack));
    // A scale of -1 on X reverses the winding of the triangles. With back faces left out, the box
    // would show its unlit inside unless the renderer allows for the mirroring.
    world().Draw(gpu_->box, Mat4::Compose({0, 1, 0}, {}, {-1, 1, 1}), Matte(base));
    world().End();
    ExpectNear(At(Frame(), kW / 2, kH / 2), base, "mirrored box");
}

TEST_F(Gfx, MaterialGradientEmissiveAndHighlights) {
    RenderEnvironment dark = Flat(kSky, {0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1});
    // The base is black, so any light seen on the face must come from the gradient.
    RenderMaterial gradient = Matte(kBlack);
    gradient.gradient = true;
    gradient.gradientBottom = {0, 0, 0, 1};
    gradient.gradientTop = {1, 1, 1, 1};
    world().Begin(kW, kH, FrontCamera(), dark);
    world().Draw(gpu_->box, Mat4::Compose({0, 1, 0}, {}, {1, 1, 1}), gradient);
    world().End();
    auto px = Frame();
    // Under flat ambient light the face shows the gradient itself: dark low, mid-grey middle, light high.
    int low = Brightness(At(px, kW / 2, kH / 2 + 15)), mid = Brightness(At(px, kW / 2, kH / 2)),
        high = Brightness(At(px, kW / 2, kH / 2 - 15));
    // Rows are counted downward, so +15 is the lower part of the face. The gap of 100 out of 765
    // asks for a real ramp, not rounding noise.
    EXPECT_LT(low + 100, mid);
    EXPECT_LT(mid + 100, high);
    EXPECT_NEAR(mid, 3 * 127, 12);

    RenderMaterial glow = Matte({0.5f, 0.5f, 0.5f, 1});
    glow.emissive = {0.3f, 0.1f, 0, 1};
    // With light and ambient both black the grey base adds nothing, and the emissive colour must
    // arrive unscaled.
    world().Begin(kW, kH, FrontCamera(), Flat(kSky, {0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}));
    world().Draw(gpu_->box, Mat4::Compose({0, 1, 0}, {}, {1, 1, 1}), glow);
    world().End();
    ExpectNear(At(Frame(), kW / 2, kH / 2), {0.3f, 0.1f, 0, 1}, "emissive only");

    RenderMaterial shiny = Matte({0.3f, 0.3f, 0.3f, 1});
    shiny.specular = 1;
    // Expected is base × light + specular × light = 0.3 × 0.5 + 1 × 0.5 = 0.65.
    world().Begin(kW, kH, FrontCamera(), Flat(kSky, {0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, kBlack));
    world().Draw(gpu_->box, Mat4::Compose({0, 1, 0}, {}, {1, 1, 1}), shiny);
    world().End();
    // Light and view both head-on: the highlight adds the full light colour.
    ExpectNear(At(Frame(), kW / 2, kH / 2), {0.65f, 0.65f, 0.65f, 1}, "highlight");
}

TEST_F(Gfx, FogHidesFarObjectsInTheFogColour) {
    RenderEnvironment env = Flat(kSky, {0, 0, 1}, {1, 1, 1, 1}, kBlack);
    env.fogStart = 10;
    env.fogEnd = 30;
    // Set apart from the sky colour, so a fogged box cannot be mistaken for a box that was not
    // drawn.
    env.fogColor = {0.6f, 0.2f, 0.4f, 1};
    // The face is about 5 units away, short of the fog's start at 10, and then about 60, well past
    // its end at 30: no fog, then fog alone.
    for (auto [distance, fogged] : {std::pair{5.0f, false}, {60.0f, true}}) {
        RenderCamera cam;
        cam.position = {0, 0, -distance};
        world().Begin(kW, kH, cam, env);
        world().Draw(gpu_->box, Mat4::Compose({}, {}, {3, 3, 0.1f}), Matte({1, 1, 1, 1}));
        world().End();
        ExpectNear(At(Frame(), kW / 2, kH / 2), fogged ? env.fogColor : Color{1, 1, 1, 1},
                   fogged ? "far" : "near");
    }
}

TEST_F(Gfx, SkyRunsFromHorizonToTop) {
    RenderEnvironment env = Flat(kBlack, {0, 0, 1}, {1, 1, 1, 1}, kBlack);
    env.skyTop = {0, 0, 1, 1};
    env.skyHorizon = {1, 1, 1, 1};
    env.skyBottom = {0, 1, 0, 1};
    RenderCamera level;
    world().Begin(kW, kH, level, env);
    world().End();
    auto px = Frame();
    // A wider tolerance than usual, because the centre pixel lies beside the horizon and has
    // already begun to shift colour.
    ExpectNear(At(px, kW / 2, kH / 2), env.skyHorizon, "horizon at a level camera's centre", 8);
    Texel top = At(px, kW / 2, 0), bottom = At(px, kW / 2, kH - 1);
    // The frame's edge looks only part of the way up, so the limits ask for a clear lean toward
    // the top colour, not for the colour itself.
    EXPECT_LT(top.r, 160) << "toward the top colour";
    EXPECT_GT(top.b, 200);
    EXPECT_LT(bottom.r, 100) << "toward the bottom colour";
    EXPECT_GT(bottom.g, 200);
}

// Checks two things at once: the count of pixels the sky was drawn over falls when a solid box
// hides it, and the picture is right all the same.
TEST_F(Gfx, SkyIsDrawnOnlyWhereNoSolidBoxCoversTheFrame) {
    const Color wall{0.9f, 0.5f, 0.1f, 1};
    const int frame = kW * kH;
    struct Case {
        const char* name;
        Mat4 box; // of gpu_->box, two units on a side
        // Below the lower limit, some sky that shows would be left undrawn; above the upper one,
        // the box would have saved too little. The wall over the left half leaves 9600 of 19200
        // pixels open and may cost up to 13440.
        int fewestSkyPixels, mostSkyPixels;
        // Sky or wall at the middles of the frame's quarters: upper left, upper right, lower left, lower
        // right.
        std::array<bool, 4> sky;
    } cases[] = {
        {"a wall across the view",
         Mat4::Compose({0, 1, 0}, {}, {20, 20, 0.1f}),
         0,
         0,
         {false, false, false, false}},
        {"a wall over the left half",
         Mat4::Compose({-10, 1, 0}, {}, {10, 20, 0.1f}),
         frame / 2,
         frame * 7 / 10,
         {false, true, false, true}},
        // Half of it behind the camera: its outline is cut at the near plane.
        {"a floor from behind the camera to far ahead",
         Mat4::Compose({0, -1, 0}, {}, {50, 1, 50}),
         frame / 2,
         frame * 3 / 4,
         {true, true, false, false}},
        // Past the far plane it is cut open, so it hides nothing; the depth test still keeps it in front.
        {"a wall past the far plane",
         Mat4::Compose({0, 1, 250}, {}, {400, 400, 100}),
         frame,
         frame,
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        world().Begin(kW, kH, FrontCamera(), Flat(kSky, {0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}));
        world().Draw(gpu_->box, c.box, Matte(wall));
        world().End();
        EXPECT_GE(static_cast<int>(world().skyPixels()), c.fewestSkyPixels) << c.name;
        EXPECT_LE(static_cast<int>(world().skyPixels()), c.mostSkyPixels) << c.name;
        // The picture is the one the sky drawn everywhere would give.
        auto px = Frame();
        // The four probes are (40, 30), (120, 30), (40, 90) and (120, 90); i % 2 picks the column
        // and i / 2 the row.
        for (std::size_t i = 0; i < 4; ++i)
            ExpectNear(
                At(px, kW / 4 + static_cast<int>(i % 2) * kW / 2, kH / 4 + static_cast<int>(i / 2) * kH / 2),
                c.sky[i] ? kSky : wall, c.name);
    }
    world().Begin(kW, kH, FrontCamera(), Flat(kSky, {0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}));
    world().End();
    EXPECT_EQ(static_cast<int>(world().skyPixels()), frame) << "with nothing in front, all of it";

    // A ground plane hides the sky below the horizon seen from above; from below it shows nothing.
    for (const float height : {1.0f, -1.0f}) {
        // One unit above the ground plane, then one unit below it, level both times, so the
        // horizon stays at mid-height.
        RenderCamera camera;
        camera.position = {0, height, -6};
        world().Begin(kW, kH, camera, Flat(kSky, {0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}));
        world().Draw(gpu_->plane, Mat4::Identity(), Matte(wall));
        world().End();
        const auto px = Frame();
        if (height > 0) {
            // About half the frame is ground, and the limit of three quarters leaves room for a
            // cover that is not cut exactly to its outline.
            EXPECT_LE(static_cast<int>(world().skyPixels()), frame * 3 / 4) << "the ground seen from above";
            ExpectNear(At(px, kW / 2, kH * 3 / 4), wall, "the ground below the horizon");
        } else {
            // The plane has one visible side. Counting it as cover from below would leave a hole
            // in the sky where nothing is drawn.
            EXPECT_EQ(static_cast<int>(world().skyPixels()), frame) << "the ground seen from below";
            ExpectNear(At(px, kW / 2, kH / 4), kSky, "through the ground from below");
        }
        ExpectNear(At(px, kW / 2, kH / 4), kSky, "the sky above the horizon");
    }
}

// Leaving a mesh out must never lose a visible part, so the rows include boxes that a test of
// corners or centres alone would drop.
TEST_F(Gfx, MeshesWhollyOutsideTheViewAreLeftOutAndAnyPartInViewIsDrawn) {
    const Color wall{0.9f, 0.5f, 0.1f, 1};
    struct Case {
        const char* name;
        Mat4 box; // of gpu_->box, two units on a side; the camera sits at (0, 1, -6) looking along +Z
        bool shows;
    } cases[] = {
        {"in front", Mat4::Compose({0, 1, 0}, {}, {1, 1, 1}), true},
        {"wider and taller than the view, each corner outside it", Mat4::Compose({0, 1, 0}, {}, {40, 40, 1}),
         true},
        {"reaching into the view from its side", Mat4::Compose({-12, 1, 0}, {}, {10, 1, 1}), true},
        {"from behind the camera to in front of it", Mat4::Compose({2, 1, -6}, {}, {0.3f, 0.3f, 6}), true},
        {"behind the camera", Mat4::Compose({0, 1, -12}, {}, {1, 1, 1}), false},
        {"off to the side", Mat4::Compose({-30, 1, 0}, {}, {1, 1, 1}), false},
        {"above the view", Mat4::Compose({0, 30, 0}, {}, {1, 1, 1}), false},
        {"past the far plane", Mat4::Compose({0, 1, 400}, {}, {50, 50, 50}), false},
    };
    for (const Case& c : cases) {
        world().Begin(kW, kH, FrontCamera(), Flat(kSky, {0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}));
        world().Draw(gpu_->box, c.box, Matte(wall));
        world().End();
        // One mesh is drawn a frame, so the count is either 0 or 1.
        EXPECT_EQ(world().meshesOutOfView(), c.shows ? 0u : 1u) << c.name;
        const auto px = Frame();
        int wallPixels = 0;
        // Counts the pixels that are not exactly sky. Comparing sums works here because the
        // wall's, about 383, differs from the sky's 357.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                wallPixels += Brightness(At(px, x, y)) != Brightness({51, 102, 204, 255});
        if (c.shows)
            EXPECT_GT(wallPixels, 0) << c.name;
        else
            EXPECT_EQ(wallPixels, 0) << c.name;
    }
}

TEST_F(Gfx, BlobShadowDarkensTheGroundUnderAPosition) {
    RenderCamera cam;
    cam.position = {0, 6, -6};
    cam.rotation = Quat::FromEuler(45, 0, 0); // pitched down at the origin
    // Light straight down on level ground gives 0.8 + 0.2 = 1, so the unshadowed plane is pure
    // white and the shadow's strength can be read off directly.
    RenderEnvironment env = Flat(kSky, {0, -1, 0}, {0.8f, 0.8f, 0.8f, 1}, {0.2f, 0.2f, 0.2f, 1});
    world().Begin(kW, kH, cam, env);
    world().Draw(gpu_->plane, Mat4::Identity(), Matte({1, 1, 1, 1}));
    world().DrawShadow({0, 0, 0}, 1, 0.6f);
    world().End();
    auto px = Frame();
    float x = 0, y = 0;
    // The probe follows the projection, so it stays on the shadow's centre whatever the camera's
    // field of view.
    ASSERT_TRUE(world().WorldToScreen({0, 0, 0}, &x, &y));
    Texel centre = At(px, static_cast<int>(x), static_cast<int>(y));
    // A strength of 0.6 leaves 1 - 0.6 = 0.4 of the white ground, about 102 of 255.
    ExpectNear(centre, {0.4f, 0.4f, 0.4f, 1}, "shadow centre: 60% darker ground", 4);
    ExpectNear(At(px, static_cast<int>(x) + 50, static_cast<int>(y)), {1, 1, 1, 1}, "ground beside it");
}

TEST_F(Gfx, ParticlesAddLightAndTurn) {
    RenderCamera cam;
    cam.position = {0, 0, -3};
    RenderEnvironment env = Flat(kBlack, {0, 0, 1}, {1, 1, 1, 1}, kBlack);
    std::vector<std::vector<std::uint8_t>> frames;
    for (float turn : {0.0f, 45.0f}) {
        world().Begin(kW, kH, cam, env);
        // The colours complement each other: (1, 0.5, 0) + (0, 0.5, 1) is white. If the second
        // particle replaced the first, red would be missing at the centre.
        world().DrawParticle({{0, 0, 0}, 2, {1, 0.5f, 0, 1}, turn});
        world().DrawParticle({{0, 0, 0}, 2, {0, 0.5f, 1, 1}, turn});
        world().End();
        frames.push_back(Frame());
    }
    Texel centre = At(frames[0], kW / 2, kH / 2);
    EXPECT_GT(centre.r, 120) << "the two particles add up";
    EXPECT_GT(centre.g, 120);
    EXPECT_GT(centre.b, 120);
    EXPECT_EQ(Brightness(At(frames[0], 2, 2)), 0) << "nothing outside the particles";
    // Both frames have the same particles but for the turn of 45 degrees, so any difference comes
    // from the turn.
    EXPECT_NE(frames[0], frames[1]) << "a turned particle looks turned";
}

TEST_F(Gfx, UiShapesCoverWhatTheySay) {
    BeginUiOverBlack(2); // two pixels a UI unit
    // At two pixels a unit this covers 40 by 20 pixels, so the probe at x = 41 is just outside; at
    // scale 1, the one at (20, 10) would already miss it.
    ui().FillRect({0, 0, 20, 10}, {1, 0, 0, 1});
    ui().FillRoundedRect({40, 0, 30, 20}, 10, {0, 1, 0, 1});
    // A quarter of 80 units is 20 units, or 40 pixels: the probe at x = 30 is filled and the one
    // at x = 50 is not.
    ui().FillHorizontal({0, 30, 80, 10}, 0.25f, {0, 0, 1, 1});
    ui().FillHorizontal({0, 45, 80, 5}, 7, {1, 1, 0, 1}); // clamped to full
    ui().FillRect({0, 52, 80, 8}, {1, 1, 1, 0.5f});
    ui().End();
    ExpectPixels(Frame(), {{20, 10, {1, 0, 0, 1}, "solid rect"},
                           {41, 10, {0, 0, 0, 1}, "right of the solid rect (scaled)"},
                           {110, 20, {0, 1, 0, 1}, "rounded rect centre"},
                           {81, 1, {0, 0, 0, 1}, "rounded rect corner is cut"},
                           {30, 70, {0, 0, 1, 1}, "filled part of the bar"},
                           {50, 70, {0, 0, 0, 1}, "empty part of the bar"},
                           {158, 95, {1, 1, 0, 1}, "over-full bar is full"},
                           {80, 112, {0.5f, 0.5f, 0.5f, 1}, "half-transparent white over black"}});
}

TEST_F(Gfx, UiQuadsShareADrawUnlessSomethingDrawnSinceOverlapsThem) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    BeginUiOverBlack(); // a frame before, of this size
    ui().FillRect({0, 0, 50, 50}, red);
    ui().End();
    BeginUiOverBlack();
    ui().FillRect({0, 0, 50, 50}, red);
    ui().FillRoundedRect({25, 0, 50, 50}, 10, blue); // a plain middle and a shaped rim
    ui().FillRect({100, 0, 20, 20}, red);            // clear of both: joins the first draw
    ui().FillRect({22, 20, 10, 10}, red);            // over the blue rim: drawn after it
    ui().End();
    // The first draw holds the first rect, the blue middle and the rect at 100; the second the
    // blue rim; the third the small red rect, which has to follow the rim it covers.
    EXPECT_EQ(ui().drawsMade(), 3u);
    // Plain, shape, plain: the programs already know the target's size from the frame before.
    EXPECT_EQ(ui().counts().programSwitches, 3u);
    // Joining quads into one draw changes their order, so the pixels are checked as well as the
    // counts.
    ExpectPixels(Frame(), {{10, 10, red, "first rect"},
                           {50, 25, blue, "rounded rect over it"},
                           {110, 10, red, "the rect that joined the first draw"},
                           {27, 25, red, "the rect over the rounded one's edge stays on top"}});
}

TEST_F(Gfx, FlatLayersOverAPlainOneAreDrawnAsOneAndLookAsTheyDidOneByOne) {
    // A gradient backdrop with a see-through panel on it, a see-through veil over all, and a
    // panel on the veil: drawn one at a time (each its own frame's pass), then all in one pass.
    const std::function<void()> layers[] = {
        [] {
            ui().FillGradient({0, 0, kW, kH}, 0, {0.8f, 0.6f, 0.2f, 1}, {0.1f, 0.2f, 0.5f, 1});
        },
        [] {
            ui().FillRect({40, 20, 100, 60}, {1, 0, 0, 0.5f});
        },
        [] {
            ui().FillRect({0, 0, kW, kH}, {0, 0, 0, 0.4f});
        },
        [] {
            ui().FillRect({90, 60, 50, 40}, {0, 0, 1, 0.5f});
        },
    };
    BeginUiOverBlack();
    ui().End();
    for (const auto& layer : layers) {
        // Begin does not clear the target, so each layer blends onto those drawn by the passes
        // before it.
        ui().Begin(kW, kH);
        layer();
        ui().End();
    }
    // Kept as the reference picture before the target is wiped for the joined pass.
    const auto oneByOne = Frame();
    BeginUiOverBlack();
    for (const auto& layer : layers)
        layer();
    ui().End();
    // Where the blue panel lies on the veil, a single quad stands for both: 0.6 × 0.5 = 0.3 of
    // what is below must still show through.
    EXPECT_EQ(ui().drawsMade(), 2u) << "the panel joins the backdrop, opaque; the veil and its panel are one";
    // Backdrop and red panel make 4 + 1 quads, veil and blue panel another 4 + 1.
    EXPECT_EQ(ui().quadsDrawn(), 10u) << "each layer below a panel is cut into four round it";
    const auto together = Frame();
    int differ = 0;
    // Blending in steps rounds to whole bytes after each layer and blending at once rounds fewer
    // times, so a channel may differ by up to 2.
    for (std::size_t i = 0; i < together.size(); ++i)
        differ += std::abs(together[i] - oneByOne[i]) > 2 ? 1 : 0;
    EXPECT_EQ(differ, 0);
}

TEST_F(Gfx, UiGradientRunsFromTopToBottomColour) {
    BeginUiOverBlack();
    ui().FillGradient({0, 0, 40, 100}, 0, {1, 0, 0, 1}, {0, 0, 1, 1});
    ui().FillGradient({60, 0, 40, 40}, 12, {1, 1, 1, 1}, {1, 1, 1, 1});
    ui().End();
    auto px = Frame();
    // The rect is 100 pixels tall, so row 50 is just past halfway: about 126 red and 129 blue,
    // well inside the tolerance of 8.
    Texel top = At(px, 20, 1), middle = At(px, 20, 50), bottom = At(px, 20, 98);
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.b, 15);
    EXPECT_NEAR(middle.r, 128, 8) << "halfway between";
    EXPECT_NEAR(middle.b, 128, 8);
    EXPECT_GT(bottom.b, 240);
    EXPECT_LT(bottom.r, 15);
    ExpectNear(At(px, 80, 20), {1, 1, 1, 1}, "rounded gradient centre");
    ExpectNear(At(px, 61, 1), {0, 0, 0, 1}, "rounded gradient corner is cut");
}

TEST_F(Gfx, BoldTextIsHeavierThanRegular) {
    std::array<int, 2> lit{};
    std::array<float, 2> width{};
    for (FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
        BeginUiOverBlack();
        ui().DrawText("WIN", 10, 10, 32, {1, 1, 1, 1}, 0, weight);
        ui().End();
        auto px = Frame();
        // The weight itself is the index, so this relies on Regular being 0 and Bold 1; the checks
        // below read the arrays the same way.
        auto i = static_cast<std::size_t>(weight);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                lit[i] += Brightness(At(px, x, y)) > 300 ? 1 : 0;
        width[i] = ui().MeasureText("WIN", 32, weight).x;
    }
    EXPECT_GT(lit[0], 50);
    // A quarter more lit pixels is asked for, so a slight difference in edge smoothing does not
    // pass as bold.
    EXPECT_GT(lit[1], lit[0] * 5 / 4) << "bold strokes cover more pixels";
    EXPECT_GT(width[1], width[0]);
}

TEST_F(Gfx, ImagesAreStretchedAndTinted) {
    Texture image;
    // Rows run from the top: red and green, then blue and white. Four different texels show up an
    // image that is flipped or turned.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(image.Create(2, 2, texels, false).ok());
    BeginUiOverBlack();
    ui().DrawImage(image, {0, 0, 80, 80});
    ui().DrawImage(image, {80, 0, 80, 80}, {1, 1, 1, 0.5f});
    // Half filled, the bar must crop the image rather than squeeze it: squeezed into 40 pixels,
    // green would begin at x = 20, where the probe expects red.
    ui().FillHorizontal({0, 90, 80, 20}, 0.5f, {1, 1, 1, 1}, &image);
    ui().End();
    ExpectPixels(Frame(), {{20, 20, {1, 0, 0, 1}, "top-left texel"},
                           {60, 20, {0, 1, 0, 1}, "top-right texel"},
                           {20, 60, {0, 0, 1, 1}, "bottom-left texel"},
                           {100, 20, {0.5f, 0, 0, 1}, "half-transparent tint"},
                           {20, 95, {1, 0, 0, 1}, "fill shows the image's left part"},
                           {60, 95, {0, 0, 0, 1}, "and nothing past the fill"}});
}

TEST_F(Gfx, AnImageAtItsOwnSizeIsLaidOnWholePixelsTexelForTexel) {
    // White, black, white, black, filtered: between whole pixels a filter would blend them grey.
    Texture image;
    // Four texels in one row, alternating so that the slightest blending between neighbours shows
    // up as grey.
    const std::uint8_t texels[] = {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255};
    ASSERT_TRUE(image.Create(4, 1, texels).ok());
    struct Case {
        float scale;
        Rect rect;
        int left, top; // where its first texel lands, in pixels
        const char* what;
    };
    // The position is scaled to pixels and then rounded: 10.5 goes to 11 and 20.25 to 20; in the
    // second row 5.3 × 2 = 10.6 goes to 11 and 10.4 × 2 = 20.8 to 21.
    const Case cases[] = {{1, {10.5f, 20.25f, 4, 1}, 11, 20, "half a pixel off"},
                          {2, {5.3f, 10.4f, 2, 0.5f}, 11, 21, "two pixels a unit"}};
    for (const Case& c : cases) {
        BeginUiOverBlack(c.scale);
        // The tint halves green, so this also checks that an image laid texel for texel is still
        // coloured.
        ui().DrawImage(image, c.rect, {1, 0.5f, 1, 1});
        ui().End();
        const auto px = Frame();
        for (int i = 0; i < 4; ++i) {
            const Color want = i % 2 == 0 ? Color{1, 0.5f, 1, 1} : Color{0, 0, 0, 1};
            // A tolerance of 1 leaves no room for even a faint blend with the neighbouring texel.
            ExpectNear(At(px, c.left + i, c.top), want, c.what, 1);
        }
        ExpectNear(At(px, c.left + 4, c.top), {0, 0, 0, 1}, c.what, 1);
        // The row under the white first texel must stay black: the image is one pixel tall and may
        // not spread over two rows.
        ExpectNear(At(px, c.left, c.top + 1), {0, 0, 0, 1}, c.what, 1);
    }
}

TEST_F(Gfx, TextDrawsPixelsAndIsCachedUntilUnused) {
    auto drawLabel = [&](const char* text, Color color) {
        BeginUiOverBlack();
        // The 0.5 places the label's middle at x, where 0 in other tests puts its left edge there.
        ui().DrawText(text, kW / 2.0f, 40, 24, color, 0.5f);
        ui().End();
        return Frame();
    };
    // The renderer is shared by the suite and its count keeps running, so the check further down
    // is on the increase.
    std::size_t madeBefore = ui().textTexturesMade();
    auto px = drawLabel("Round 1", {1, 1, 1, 1});
    int lit = 0, minX = kW, maxX = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (Brightness(At(px, x, y)) > 300) {
                ++lit;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                // A label of size 24 drawn at y = 40 must keep its lit pixels within the 32 rows
                // from 40 to 71.
                EXPECT_GE(y, 40);
                EXPECT_LT(y, 40 + 32);
            }
    EXPECT_GT(lit, 60);
    EXPECT_NEAR((minX + maxX) / 2.0, kW / 2.0, 3) << "centred on x";
    Vec2 size = ui().MeasureText("Round 1", 24);
    // Lit pixels are somewhat narrower than the measured text, which includes the space around the
    // glyphs, so the two need only agree within 4.
    EXPECT_NEAR(maxX - minX + 1, size.x, 4);

    // The same label again, in other colours, for many frames: one texture, tinted.
    for (int frame = 0; frame < 5; ++frame)
        drawLabel("Round 1", {1, 0, 0, 1 - static_cast<float>(frame) * 0.1f});
    // One texture for all these frames means colour and alpha are applied when drawing and are no
    // part of what identifies a cached label.
    EXPECT_EQ(ui().textTexturesMade(), madeBefore + 1);
    px = drawLabel("Round 1", {1, 0, 0, 1});
    bool red = false;
    for (int x = minX; x <= maxX; ++x)
        for (int y = 40; y < 72; ++y)
            if (At(px, x, y).r > 200 && At(px, x, y).g < 30) red = true;
    EXPECT_TRUE(red) << "the tint colours the label";

    std::size_t cached = ui().cachedTextCount();
    ASSERT_GE(cached, 1u);
    // Age is counted in UI frames, so empty passes are enough to make labels old. The <= runs one
    // pass more than the limit.
    for (int frame = 0; frame <= Renderer2D::kTextEvictFrames; ++frame) {
        ui().Begin(kW, kH);
        ui().End();
    }
    // Zero covers labels left by earlier tests too, as none of them was drawn during these passes.
    EXPECT_EQ(ui().cachedTextCount(), 0u) << "unused labels are let go";
    drawLabel("", {1, 1, 1, 1});
    EXPECT_EQ(ui().cachedTextCount(), 0u) << "an empty label needs no texture";
}

TEST_F(Gfx, LabelsShareOneDrawAndTheirPagesStayBoundedAsLabelsComeAndGo) {
    BeginUiOverBlack();
    for (int i = 0; i < 6; ++i)
        ui().DrawText("Label " + std::to_string(i), 10, 10.0f + static_cast<float>(i) * 30, 24, {1, 1, 1, 1});
    ui().End();
    // Read before the next Begin, while the count still speaks of this pass alone.
    EXPECT_EQ(ui().drawsMade(), 1u) << "six labels, one page, one draw";
    // A new large label every frame, as a countdown makes them: the pages they fill are let go.
    for (int frame = 0; frame < 400; ++frame) {
        // The text differs each time, so no frame can reuse an earlier label and each one needs
        // fresh room on a page.
        BeginUiOverBlack();
        ui().DrawText("Countdown " + std::to_string(frame), 0, 0, 120, {1, 1, 1, 1});
        ui().End();
        ASSERT_LE(ui().labelPages(), LabelAtlas::kMaxPages + 1) << "frame " << frame;
    }
    BeginUiOverBlack();
    ui().DrawText("IIII", 10, 10, 40, {1, 1, 1, 1});
    ui().End();
    auto px = Frame();
    // Only near-white pixels count, so leftovers of another label or a blank patch of a reused
    // page would not reach the limit.
    int lit = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            lit += Brightness(At(px, x, y)) > 600 ? 1 : 0;
    EXPECT_GT(lit, 200) << "a label made after many pages came and went still draws";
}

TEST_F(Gfx, AShadowedLabelIsOneQuadWithItsShadowBelowAndRightOfTheGlyphs) {
    // A white bar of text over mid grey: the shadow darkens the grey just under the glyphs and
    // leaves the glyphs white; without it nothing is darker than the grey.
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    for (TextShadow shadow : {TextShadow::Drop, TextShadow::None}) {
        // Grey instead of the usual black, because a dark shadow could not be seen on black.
        world().Begin(kW, kH, FrontCamera(), Flat(grey, {0, 0, 1}, kBlack, kBlack));
        world().End();
        ui().Begin(kW, kH);
        ui().DrawText("IIII", 10, 10, 40, {1, 1, 1, 1}, 0, FontWeight::Bold, shadow);
        ui().End();
        // One quad in both cases, so the shadow costs no second copy of the label.
        EXPECT_EQ(ui().quadsDrawn(), 1u);
        auto px = Frame();
        int white = 0, dark = 0, darkBelowGlyph = 0;
        for (int y = 1; y < kH; ++y)
            for (int x = 1; x < kW; ++x) {
                // The grey sums to about 383, so below 300 is darker than the background and above
                // 740 is almost pure white; smoothed glyph edges fall in between and count as
                // neither.
                const int b = Brightness(At(px, x, y));
                white += b > 740 ? 1 : 0;
                if (b < 300) {
                    ++dark;
                    darkBelowGlyph += Brightness(At(px, x - 1, y - 2)) > 600 ? 1 : 0;
                }
            }
        EXPECT_GT(white, 200);
        if (shadow == TextShadow::Drop) {
            EXPECT_GT(dark, 40);
            EXPECT_GT(darkBelowGlyph, dark / 3) << "the shadow falls down and to the right";
        } else {
            // Without a shadow, white text blended over grey can only lighten it.
            EXPECT_EQ(dark, 0);
        }
    }
}

TEST_F(Gfx, BadResourcesFailWithAReason) {
    GpuMesh mesh;
    Mesh broken = Mesh::Quad(1, 1);
    // Far beyond a quad's vertices. Three indices are added to make a whole triangle, so the range
    // is all that is wrong with the mesh.
    broken.indices.push_back(99);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    struct Case {
        const char* name;
        // Filled in while the table is built, so each call has already run before the loop looks
        // at its status. The texture row offers 3 bytes where 2 × 2 texels of four bytes need 16.
        Status status;
    } cases[] = {
        {"empty mesh", mesh.Upload(Mesh{})},
        {"index past the vertices", mesh.Upload(broken)},
        {"zero-size target", Framebuffer().Create(0, 10)},
        {"texture data of the wrong size", Texture().Create(2, 2, std::vector<std::uint8_t>(3))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.status.ok()) << c.name;
        EXPECT_FALSE(c.status.reason().empty()) << c.name;
    }
    // Neither refused upload may leave the mesh looking as if it had something to draw.
    EXPECT_TRUE(mesh.empty());
}

} // namespace
