// The hollow behind the main menu and the character selection, as the player sees it: the moon clear
// of the screens' buttons and words on every shape of screen, and nothing of it in front of the chosen
// fighter; kept as a picture while it stands still.
//
// GH_HOLLOW_PICTURES=DIR writes both screens at 1280x720 and 1600x720 into DIR, for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "common/GameNames.h"
#include "common/SettingsKeys.h"
#include "frontend/LogoPresetation.h"
#include "frontend/vidmngr.h"
#include "platform/image/Png.h"
#include "platform/render/SceneRenderer.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UI.h"
#include "platform/visuals/ShapedMesh.h"
#include "platform/visuals/SkinnedMesh.h"
#include "platform/visuals/Visuals.h"
#include "tests/support/GameHarness.h"
#include "tests/support/KeptPictures.h"
#include "tests/support/OffscreenGpu.h"

namespace {

// The menu on a later visit (no logo, no intro, the policy accepted), once its loading canvas has gone.
void OpenMenu(GameHarness& game) {
    LogoPresetation::firstLaunch = false;
    vidmngr::vid = true;
    game.engine().settings().WriteInt(SettingsKeys::PrivacyPolicy, 1);
    game.Start(SceneNames::MainMenu);
    game.Frames(6 * 60);
}

void OpenSelection(GameHarness& game) {
    game.Start(SceneNames::CharacterSelection);
    game.Frames(35);
}

struct ScreenShape {
    int width, height;
    /// The moon is in the shot: a 4:3 tablet's narrower view may leave it out of the selection's.
    bool moonShows = true;
};
constexpr ScreenShape kScreenShapes[] = {{800, 600, false}, {1280, 720}, {1600, 720}};

// Where world points fall on a screen of `shape` seen through the scene's active camera, and how far in
// front of it they lie (none behind it).
class Lens {
  public:
    Lens(gh::Scene& scene, ScreenShape shape) : width_(float(shape.width)), height_(float(shape.height)) {
        scene.ForEachObject([&](gh::Object& o) {
            if (o.activeInHierarchy() && o.GetComponent<gh::Camera>()) camera_ = &o;
        });
        if (camera_)
            focal_ =
                height_ / 2 / std::tan(camera_->GetComponent<gh::Camera>()->fieldOfView * gh::kDegToRad / 2);
    }
    bool found() const { return camera_ != nullptr; }
    float Depth(const gh::Vec3& world) const { return camera_->transform().InverseTransformPoint(world).z; }
    gh::Vec2 OnScreen(const gh::Vec3& world) const {
        const gh::Vec3 p = camera_->transform().InverseTransformPoint(world);
        return {width_ / 2 + p.x / p.z * focal_, height_ / 2 - p.y / p.z * focal_};
    }
    float focal() const { return focal_; }

  private:
    float width_, height_, focal_ = 0;
    gh::Object* camera_ = nullptr;
};

bool Overlap(const gh::Rect& a, const gh::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Every world point of the meshes under `root`.
void EachPointOf(gh::Object& root, const std::function<void(const gh::Vec3&)>& point) {
    const std::function<void(gh::Object&)> visit = [&](gh::Object& o) {
        if (const auto* shaped = o.GetComponent<gh::ShapedMeshRenderer>(); shaped && shaped->mesh)
            for (const gh::ShapedVertex& v : shaped->mesh->vertices)
                point(o.transform().TransformPoint(v.position));
        if (const auto* skinned = o.GetComponent<gh::SkinnedMeshRenderer>(); skinned && skinned->mesh())
            for (const gh::SkinnedVertex& v : skinned->mesh()->vertices)
                point(o.transform().TransformPoint(v.position));
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            visit(*o.Child(i));
    };
    visit(root);
}

TEST(Hollow, TheMoonLiesClearOfTheButtonsAndWordsOfBothScreensOnEveryShape) {
    const std::pair<const char*, std::function<void(GameHarness&)>> screens[] = {
        {"menu", OpenMenu}, {"selection", OpenSelection}};
    for (const auto& [screen, open] : screens) {
        GameHarness game(0, "none-ready");
        open(game);
        const auto marks = game.scene().FindByPathSuffix("Hollow/Scenery/SkyMark");
        ASSERT_EQ(marks.size(), 1u) << screen;
        gh::Object& moon = *marks.front();
        float radius = 0;
        for (const gh::ShapedVertex& v : moon.GetComponent<gh::ShapedMeshRenderer>()->mesh->vertices)
            radius = std::max(radius, Length(v.position));
        for (const ScreenShape shape : kScreenShapes) {
            const std::string where = std::string(screen) + " at " + std::to_string(shape.width) + "x" +
                                      std::to_string(shape.height);
            const Lens lens(game.scene(), shape);
            ASSERT_TRUE(lens.found()) << where;
            const gh::Vec2 at = lens.OnScreen(moon.transform().position());
            // The disc and the brightest of its halo.
            const float across = radius * 1.3f / lens.Depth(moon.transform().position()) * lens.focal();
            const gh::Rect disc{at.x - across, at.y - across, 2 * across, 2 * across};
            if (shape.moonShows) {
                EXPECT_TRUE(disc.x > 0 && disc.y > 0 && disc.x + disc.w < float(shape.width) &&
                            disc.y + disc.h < float(shape.height))
                    << where << ": the moon is in the sky, not at " << disc.x << "," << disc.y;
            }
            const auto w = float(shape.width), h = float(shape.height);
            game.scene().System<gh::UISystem>().SetScreenSize(w, h);
            game.scene().ForEachObject([&](gh::Object& o) {
                const auto* rect = o.GetComponent<gh::UIRect>();
                if (!rect || !o.activeInHierarchy() ||
                    !(o.GetComponent<gh::Button>() || o.GetComponent<gh::Text>() ||
                      o.GetComponent<gh::Image>()))
                    return;
                const gh::Rect r = rect->ComputeRect(w, h);
                if (r.w >= w && r.h >= h) return; // a backdrop or veil
                for (const gh::Object* up = &o; up; up = up->parent())
                    if (const auto* canvas = up->GetComponent<gh::Canvas>(); canvas && !canvas->IsEnabled())
                        return;
                EXPECT_FALSE(Overlap(r, disc))
                    << where << ": " << o.Path() << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            });
        }
    }
}

TEST(Hollow, NothingOfItStandsBeforeTheChosenFighter) {
    GameHarness game(0, "none-ready");
    OpenSelection(game);
    gh::Object* fighter = nullptr;
    game.scene().ForEachObject([&](gh::Object& o) {
        if (o.activeInHierarchy() && o.name().starts_with("Characters[")) fighter = &o;
    });
    ASSERT_NE(fighter, nullptr);
    const auto hollows = game.scene().FindByPathSuffix("Hollow");
    ASSERT_EQ(hollows.size(), 1u);
    for (const ScreenShape shape : kScreenShapes) {
        const Lens lens(game.scene(), shape);
        ASSERT_TRUE(lens.found());
        float nearest = std::numeric_limits<float>::max();
        gh::Rect figure{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0, 0};
        float right = 0, bottom = 0;
        EachPointOf(*fighter, [&](const gh::Vec3& p) {
            const gh::Vec2 s = lens.OnScreen(p);
            figure.x = std::min(figure.x, s.x);
            figure.y = std::min(figure.y, s.y);
            right = std::max(right, s.x);
            bottom = std::max(bottom, s.y);
            nearest = std::min(nearest, lens.Depth(p));
        });
        figure.w = right - figure.x;
        figure.h = bottom - figure.y;
        ASSERT_GT(figure.w * figure.h, 100) << "the fighter is on the screen";
        int before = 0, behind = 0;
        EachPointOf(*hollows.front(), [&](const gh::Vec3& p) {
            const gh::Vec2 s = lens.OnScreen(p);
            if (lens.Depth(p) <= 0 || s.x < figure.x || s.x > right || s.y < figure.y || s.y > bottom) return;
            ++(lens.Depth(p) < nearest ? before : behind);
        });
        EXPECT_EQ(before, 0) << shape.width << "x" << shape.height;
        EXPECT_GT(behind, 0) << "the hollow stands behind the fighter";
    }
}

// The menus draw their still hollow once into a picture and start each frame from it: the frame comes
// out as the whole world drawn, and a screen of another size draws the picture again at its own.
TEST(Hollow, IsKeptAsAPictureThatShowsWhatTheWorldShowsAndIsRedrawnAtANewSize) {
    GH_REQUIRE_GPU();
    const gh::SceneRenderer& renderer = OffscreenGpu::Get().renderer();
    for (const auto& open : {OpenMenu, OpenSelection}) {
        GameHarness game(0, "none-ready");
        open(game);
        for (const ScreenShape shape : {ScreenShape{336, 189}, ScreenShape{400, 180}}) {
            const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
            const gh::RgbaImage whole = DrawGame(game, shape.width, shape.height);
            EXPECT_FALSE(renderer.lastFrame().backdropKept) << size << ": not yet seen still";
            DrawGame(game, shape.width, shape.height);
            EXPECT_TRUE(renderer.lastFrame().backdropKept && renderer.lastFrame().backdropDrawn) << size;
            const gh::RgbaImage kept = DrawGame(game, shape.width, shape.height);
            EXPECT_TRUE(renderer.lastFrame().backdropKept) << size;
            EXPECT_FALSE(renderer.lastFrame().backdropDrawn) << size << ": drawn once";
            // The mist and the moon's glow are not hidden behind the stones and hills in the picture.
            const PictureDifference d = ComparePictures(kept, whole, {0, 0, 1, 1});
            EXPECT_LT(d.mean, 1.0) << size;
            EXPECT_LT(d.far, 0.01) << size;
        }
    }
}

// A tool more than a test: runs only when asked to write the pictures for review.
TEST(HollowPictures, WritesTheMenusForReviewWhenAsked) {
    GH_REQUIRE_GPU();
    const char* dir = std::getenv("GH_HOLLOW_PICTURES");
    if (!dir) GTEST_SKIP() << "GH_HOLLOW_PICTURES names no folder";
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        GameHarness menu(0, "none-ready");
        OpenMenu(menu);
        // The second frame shows the hollow's kept picture.
        DrawGame(menu, w, h);
        gh::RgbaImage image = DrawGame(menu, w, h);
        EXPECT_TRUE(
            gh::WritePng(std::string(dir) + "/menu_" + size + ".png", image.width, image.height, image.rgba));
        GameHarness selection(0, "none-ready");
        OpenSelection(selection);
        DrawGame(selection, w, h);
        image = DrawGame(selection, w, h);
        EXPECT_TRUE(gh::WritePng(std::string(dir) + "/selection_" + size + ".png", image.width, image.height,
                                 image.rgba));
    }
}

} // namespace
