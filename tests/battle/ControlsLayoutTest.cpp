// The on-screen controls as the player arranges them, pictured on the screens players hold: a 16:9
// and a 20:9 phone and a 4:3 tablet. At every size, in both hands, the stick and buttons stay on
// the screen and off the fighters as they stand when a bout starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "common/Stages.h"
#include "frontend/PlayerSettings.h"
#include "platform/core/Scene.h"
#include "platform/ui/TouchWidgets.h"
#include "platform/ui/UI.h"
#include "platform/visuals/DriftingMotes.h"
#include "tests/support/GameHarness.h"
#include "tests/support/OffscreenGpu.h"

namespace {

struct Screen {
    const char* name;
    int width, height;
};
// Small pictures keep the test quick; the layout scales with the height.
constexpr Screen kScreens[] = {{"16:9", 960, 540}, {"20:9", 1200, 540}, {"4:3", 720, 540}};

class Controls : public testing::Test {
  protected:
    std::unique_ptr<GameHarness> game;

    void Open(int character) {
        game.reset();
        game = std::make_unique<GameHarness>(character);
        game->Start(SceneNames::Battle);
        game->Frames(2);
        ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
        bc()->Player2->pause = true; // both fighters stay where the bout put them
        game->Frames(150);           // past the opening banner
        for (const char* layer : {ObjectNames::HUD, ObjectNames::BannerCanvas})
            game->scene().FindByPathSuffix(layer).at(0)->SetActive(false);
        // The arena's flames and weather move from one picture to the next: held off, so that
        // what two pictures differ in is the fighters or the controls.
        game->scene().ForEachObject([](gh::Object& o) {
            if (auto* motes = o.GetComponent<gh::DriftingMotes>()) motes->SetEnabled(false);
        });
    }
    BattleControler* bc() { return game->scene().FindObjectOfType<BattleControler>(); }
    gh::Object& cfpp() { return *bc()->cfpp; }
    void Set(PlayerSettings::Setting setting, int value) {
        PlayerSettings::Set(game->engine(), setting, value);
    }
    /// One frame on that screen, so that the controls lay themselves out for it.
    void LayOut(const Screen& s) {
        game->scene().System<gh::UISystem>().SetScreenSize(float(s.width), float(s.height));
        game->Frames(1);
    }
    Frame Picture(const Screen& s) {
        LayOut(s);
        return OffscreenGpu::Get().Capture(game->engine(), s.width, s.height);
    }
    /// The stick and every button, where the layout puts them on that screen.
    std::vector<gh::Rect> ControlRects(const Screen& s) {
        std::vector<gh::Rect> rects;
        game->scene().ForEachObject([&](gh::Object& o) {
            if (o.GetComponent<gh::TouchStick>() || o.GetComponent<gh::TouchButton>())
                rects.push_back(o.GetComponent<gh::UIRect>()->ComputeRect(float(s.width), float(s.height)));
        });
        return rects;
    }
};

bool Differ(Rgba a, Rgba b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
}

/// The box around every pixel that differs between two pictures; empty when none does.
gh::Rect ChangedBox(const Frame& a, const Frame& b) {
    int x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (Differ(a.At(x, y), b.At(x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

/// Pixels of `area` that differ between two pictures.
int ChangedIn(const Frame& a, const Frame& b, const gh::Rect& area) {
    int n = 0;
    for (int y = int(area.y); y < int(area.y + area.h); ++y)
        for (int x = int(area.x); x < int(area.x + area.w); ++x)
            n += Differ(a.At(x, y), b.At(x, y));
    return n;
}

bool Overlap(const gh::Rect& a, const gh::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(Controls, OnEveryScreenAtEverySizeInBothHandsTheyStayOnScreenAndOffTheFighters) {
    GH_REQUIRE_GPU();
    const PlayerSettings::Range& sizes = PlayerSettings::RangeOf(PlayerSettings::ControlsSize);
    struct Case {
        int hand, size;
        std::vector<gh::Rect> rects;
    };
    struct Drawn {
        Frame shown, hidden; // the same moment with the controls and without
    };
    // Each fighter opens on a stage of its own: the four arenas, each with its framing.
    for (int character = 0; character < kStageCount; ++character) {
        Open(character);
        std::vector<std::vector<Case>> cases(std::size(kScreens));
        std::vector<std::vector<Drawn>> largest(std::size(kScreens));
        std::vector<Frame> bare; // the fighters without the controls
        for (std::size_t i = 0; i < std::size(kScreens); ++i) {
            const Screen& s = kScreens[i];
            cfpp().SetActive(false);
            bare.push_back(Picture(s));
            cfpp().SetActive(true);
            for (int hand : {0, 1}) {
                Set(PlayerSettings::LeftHanded, hand);
                for (int size = sizes.min; size <= sizes.max; size += sizes.step) {
                    Set(PlayerSettings::ControlsSize, size);
                    LayOut(s);
                    cases[i].push_back({hand, size, ControlRects(s)});
                }
                Frame shown = Picture(s);
                cfpp().SetActive(false);
                largest[i].push_back(
                    {std::move(shown), OffscreenGpu::Get().Capture(game->engine(), s.width, s.height)});
                cfpp().SetActive(true);
            }
        }
        // Where the fighters stand: what the picture loses when they are taken away.
        cfpp().SetActive(false);
        bc()->palayer1Instance->SetActive(false);
        bc()->palayer2Instance->SetActive(false);
        for (std::size_t i = 0; i < std::size(kScreens); ++i) {
            const Screen& s = kScreens[i];
            const gh::Rect fighters = ChangedBox(bare[i], Picture(s));
            const std::string where =
                std::string(s.name) + ", the arena of fighter " + std::to_string(character);
            ASSERT_GT(fighters.w, 0) << where << ": the fighters are in the picture";
            for (const Case& c : cases[i])
                for (const gh::Rect& r : c.rects) {
                    const std::string what =
                        where + (c.hand ? ", left-handed, " : ", ") + std::to_string(c.size) + " %";
                    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= float(s.width) &&
                                r.y + r.h <= float(s.height))
                        << what << ": a control leaves the screen";
                    EXPECT_FALSE(Overlap(r, fighters))
                        << what << ": a control at " << r.x << "," << r.y << " " << r.w << "x" << r.h
                        << " covers the fighters at " << fighters.x << "," << fighters.y << " " << fighters.w
                        << "x" << fighters.h;
                }
            // In the picture too: nothing the controls draw at their largest lands on the fighters.
            for (const Drawn& d : largest[i])
                EXPECT_EQ(ChangedIn(d.shown, d.hidden, fighters), 0) << where;
        }
    }
}

TEST_F(Controls, TheStickAndTheButtonsDriveTheFightersOwnControls) {
    Open(0);
    const auto* stick =
        game->scene().FindByPathSuffix("StickPad/Stick").at(0)->GetComponent<gh::TouchStick>();
    EXPECT_EQ(stick->horizontalAxis, ::Controls::Horizontal);
    EXPECT_EQ(stick->verticalAxis, ::Controls::Vertical);
    for (const char* button :
         {::Controls::Slash, ::Controls::Kick, ::Controls::Launcher, ::Controls::Defend, ::Controls::Jump}) {
        const auto found = game->scene().FindByPathSuffix(ObjectNames::Path({"ButtonPad", button}));
        ASSERT_EQ(found.size(), 1u) << button;
        EXPECT_EQ(found[0]->GetComponent<gh::TouchButton>()->buttonName, button);
    }
}

TEST_F(Controls, SizeOpacityAndHandTakeEffectAtOnce) {
    Open(0);
    const Screen wide{"16:9", 1280, 720};
    auto rectOf = [&](const std::string& path) {
        return game->scene().FindByPathSuffix(path).at(0)->GetComponent<gh::UIRect>()->ComputeRect(1280, 720);
    };
    LayOut(wide);
    const gh::Rect stick = rectOf("StickPad/Stick"),
                   slash = rectOf(ObjectNames::Path({"ButtonPad", ::Controls::Slash}));
    EXPECT_LT(stick.x + stick.w, 640) << "the stick under the left thumb";
    EXPECT_GT(slash.x, 640);
    EXPECT_NEAR(slash.y + slash.h, 720 - 24, 1) << "the first attack in the corner";

    Set(PlayerSettings::ControlsSize, 60);
    LayOut(wide);
    EXPECT_NEAR(rectOf("StickPad/Stick").w, stick.w * 0.6f, 0.5f);
    EXPECT_NEAR(rectOf("StickPad/Stick").x, stick.x, 0.5f) << "the margin to the corner stays";
    EXPECT_NEAR(
        game->scene().FindByPathSuffix("StickPad/Stick").at(0)->GetComponent<gh::TouchStick>()->radius,
        90 * 0.6f, 0.5f);

    Set(PlayerSettings::LeftHanded, 1);
    LayOut(wide);
    EXPECT_NEAR(rectOf("StickPad/Stick").x + rectOf("StickPad/Stick").w, 1280 - stick.x, 0.5f)
        << "the stick on the right";
    EXPECT_NEAR(rectOf(ObjectNames::Path({"ButtonPad", ::Controls::Slash})).x, 24, 1)
        << "the first attack in the bottom-left corner";
    EXPECT_NEAR(rectOf(ObjectNames::Path({"ButtonPad", ::Controls::Slash})).y +
                    rectOf(ObjectNames::Path({"ButtonPad", ::Controls::Slash})).h,
                720 - 24, 1);

    const float authored =
        game->scene().FindByPathSuffix("StickPad/Stick").at(0)->GetComponent<gh::Image>()->color.a;
    Set(PlayerSettings::ControlsOpacity, 100);
    LayOut(wide);
    EXPECT_NEAR(game->scene().FindByPathSuffix("StickPad/Stick").at(0)->GetComponent<gh::Image>()->color.a,
                authored * 100 / 60, 1e-4f);
}

// Every arena's shot, the first bout's and a refight's, leaves the controls one size on each screen:
// a player never sees them shrink under the thumb from one arena to the next. At 4:3 the buttons stay
// thumb-sized, arranged flat below the fighters.
TEST_F(Controls, TheControlsKeepOneSizeOnEveryArena) {
    GH_REQUIRE_GPU();
    constexpr int kSizes[] = {100, 140};
    // By screen and size: the smallest and largest width of a button and of the stick over the shots.
    struct Spread {
        float least = 1e9f, most = 0;
        void Add(float v) { least = std::min(least, v), most = std::max(most, v); }
    };
    Spread buttons[std::size(kScreens)][std::size(kSizes)], sticks[std::size(kScreens)][std::size(kSizes)];
    for (int character = 0; character < kStageCount; ++character) {
        Open(character);
        for (int shot = 0; shot < 2; ++shot) {
            if (shot == 1) {
                // Won, then refought: the camera takes the stage's own framing.
                bc()->Player2->health = 0;
                ASSERT_TRUE(game->RunUntil([&] {
                    return bc()->instructionPannel->activeSelf() && bc()->Player1 &&
                           bc()->Player1->health > 0;
                }));
                ASSERT_TRUE(
                    game->Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
                bc()->Player2->pause = true;
                game->Frames(150);
            }
            for (std::size_t i = 0; i < std::size(kScreens); ++i) {
                const Screen& s = kScreens[i];
                for (std::size_t k = 0; k < std::size(kSizes); ++k) {
                    Set(PlayerSettings::ControlsSize, kSizes[k]);
                    LayOut(s);
                    auto width = [&](const std::string& path) {
                        return game->scene()
                            .FindByPathSuffix(path)
                            .at(0)
                            ->GetComponent<gh::UIRect>()
                            ->ComputeRect(float(s.width), float(s.height))
                            .w;
                    };
                    buttons[i][k].Add(width(ObjectNames::Path({"ButtonPad", ::Controls::Slash})));
                    sticks[i][k].Add(width("StickPad/Stick"));
                }
                // At the largest size, what the controls draw lands nowhere on the fighters.
                Frame shown = Picture(s);
                cfpp().SetActive(false);
                const Frame hidden = OffscreenGpu::Get().Capture(game->engine(), s.width, s.height);
                bc()->palayer1Instance->SetActive(false);
                bc()->palayer2Instance->SetActive(false);
                const gh::Rect fighters =
                    ChangedBox(hidden, OffscreenGpu::Get().Capture(game->engine(), s.width, s.height));
                bc()->palayer1Instance->SetActive(true);
                bc()->palayer2Instance->SetActive(true);
                cfpp().SetActive(true);
                EXPECT_EQ(ChangedIn(shown, hidden, fighters), 0)
                    << s.name << ", fighter " << character << (shot ? ", a refight" : ", the first bout");
            }
        }
    }
    for (std::size_t i = 0; i < std::size(kScreens); ++i)
        for (std::size_t k = 0; k < std::size(kSizes); ++k) {
            const std::string what =
                std::string(kScreens[i].name) + " at " + std::to_string(kSizes[k]) + " %";
            EXPECT_LE(buttons[i][k].most, 1.15f * buttons[i][k].least) << what;
            EXPECT_LE(sticks[i][k].most, 1.15f * sticks[i][k].least) << what;
            // A thumb's width on the smallest screen: 110 reference pixels at 100 %.
            EXPECT_GE(buttons[i][k].least, 0.85f * 110 * float(kScreens[i].height) / 720) << what;
        }
}

// On every screen the health bars end short of the clock, so the first blow shows.
TEST_F(Controls, TheHealthBarsNeverPassUnderTheClock) {
    Open(0);
    for (const Screen& s : {Screen{"4:3", 800, 600}, Screen{"16:9", 1280, 720}, Screen{"20:9", 1600, 720}}) {
        LayOut(s);
        auto rectOf = [&](const std::string& path) {
            return game->scene().FindByPathSuffix(path).at(0)->GetComponent<gh::UIRect>()->ComputeRect(
                float(s.width), float(s.height));
        };
        const gh::Rect left = rectOf(ObjectNames::LeftBar), right = rectOf(ObjectNames::RightBar),
                       clock = rectOf(ObjectNames::Path({ObjectNames::HUD, "Clock"}));
        EXPECT_LT(left.x + left.w, clock.x) << s.name;
        EXPECT_GT(right.x, clock.x + clock.w) << s.name;
        EXPECT_GT(left.x, 0) << s.name;
        EXPECT_LT(right.x + right.w, float(s.width)) << s.name;
        EXPECT_NEAR(left.w, right.w, 1) << s.name;
        EXPECT_GT(left.w, 0.25f * float(s.width)) << s.name << ": long enough to read a blow on";
    }
}

} // namespace
