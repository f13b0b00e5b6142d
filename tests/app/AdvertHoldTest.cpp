// An advert over the screen holds the game, in the window loop the player plays in: whatever the
// advert's network, the fight stands exactly where it stood until the advert is closed, and then
// goes on with no jump in game time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "adverts/AdsScript.h"
#include "adverts/GameManager.h"
#include "app/Display.h"
#include "app/FrameLoop.h"
#include "battle/BannerControler.h"
#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "platform/animation/Animation.h"
#include "platform/core/Scene.h"
#include "platform/render/Window.h"
#include "platform/shell/GameWindow.h"
#include "tests/support/GameHarness.h"

namespace {

/// What the player would see move if the game ran on behind an advert.
struct FightStill {
    double gameTime;
    int roundTime;
    float health1, health2;
    gh::Vec3 position1, position2;
    FighterStates state1, state2;
    float pose2; // how far the opponent's animation state has run

    bool operator==(const FightStill&) const = default;
};

class AdvertHold : public ::testing::Test {
  protected:
    void SetUp() override {
        if (auto video = gh::Window::VideoAvailable(); !video)
            GTEST_SKIP() << "SDL reports no video device: " << video.reason();
        display = std::make_unique<Display>(options);
        ASSERT_TRUE(display->windowed()) << "the window did not open";
        game = std::make_unique<GameHarness>(0, "all-ready", /*headless=*/false);
        game->Start(SceneNames::Battle);
        loop = std::make_unique<FrameLoop>(game->engine(), *display, options);
    }
    void TearDown() override {
        loop.reset();
        game.reset(); // the scene's GPU objects go before the window
        display.reset();
    }

    BattleControler& bc() { return *game->scene().FindObjectOfType<BattleControler>(); }
    gh::AdvertService& adverts() { return game->engine().adverts(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(loop->Step());
    }
    bool FramesUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            if (!loop->Step()) return false;
        return done();
    }
    /// Runs the window loop for `seconds` of real time.
    void Wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
            ASSERT_TRUE(loop->Step());
    }
    FightStill Look() {
        Fighter& p1 = *bc().Player1;
        Fighter& p2 = *bc().Player2;
        return {game->engine().time().time(),
                bc().RoundTime,
                p1.health,
                p2.health,
                p1.transform().position(),
                p2.transform().position(),
                p1.currentState,
                p2.currentState,
                p2.GetComponent<gh::Animator>()->currentState().normalizedTime};
    }
    /// With an advert just come over the screen: the fight stands still for `seconds`, sound off,
    /// and once the advert is closed the next frame moves game time on by one frame only.
    void ExpectHeldFor(double seconds, const char* what) {
        ASSERT_TRUE(adverts().covering()) << what;
        const FightStill before = Look();
        Wait(seconds);
        EXPECT_TRUE(Look() == before) << what << ": the fight moved behind the advert";
        EXPECT_TRUE(game->engine().audio().muted()) << what;
        adverts().CloseOverlay();
        EXPECT_FALSE(game->engine().audio().muted()) << what;
        Frames(1);
        const double step = game->engine().time().time() - before.gameTime;
        EXPECT_GT(step, 0) << what;
        EXPECT_LE(step, gh::GameWindow::kMaxFrameSeconds * game->engine().time().timeScale() + 1e-6)
            << what << ": game time jumped";
    }

    Options options; // a window, as the player runs the game
    std::unique_ptr<Display> display;
    std::unique_ptr<GameHarness> game;
    std::unique_ptr<FrameLoop> loop;
};

TEST_F(AdvertHold, EveryNetworksAdvertHoldsTheFightUntilItCloses) {
    // The instruction panel's OK brings the location network's advert just as the bout starts.
    ASSERT_TRUE(FramesUntil([&] { return bc().instructionPannel->activeSelf(); }, 120));
    Frames(40); // the networks load
    ASSERT_TRUE(game->Press(ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})));
    ExpectHeldFor(2.5, "LocationNetwork");
    ASSERT_TRUE(FramesUntil([&] { return bc().Player1->enabled && !bc().banner->isAnimating(); }, 600));

    auto& ads = *game->scene().FindObjectOfType<AdsScript>();
    auto& schedule = *game->scene().FindObjectOfType<GameManager>();
    struct Case {
        const char* network;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"VideoNetwork", [&] { adverts().videoNetwork().show(std::nullopt, std::nullopt); }},
        {"KeyedNetwork", [&] { adverts().keyedNetwork().showInterstitial(); }},
        {"AdUnitNetwork", [&] { ads.onlyAdUnit(); }},
        {"PlacementNetwork", [&] { adverts().placementNetwork().showIfLoaded(*schedule.placementAds); }},
        {"AutoNetwork", [&] { adverts().autoNetwork().showDefaultAdvert(gh::AutoAdMode::Automatic, {}); }},
        {"AutoNetwork splash", [&] { adverts().autoNetwork().showSplash(std::nullopt); }},
        {"VideoNetwork rewarded", [&] { adverts().videoNetwork().show("rewardedVideo", std::nullopt); }},
    };
    for (const Case& c : cases) {
        bc().Player1->health = bc().Player2->health = 100; // no knock-out while the test runs
        Frames(10);                                        // the fight runs on
        c.show();
        ASSERT_TRUE(FramesUntil([&] { return adverts().covering(); }, 60)) << c.network;
        ExpectHeldFor(0.3, c.network);
    }
}

} // namespace
