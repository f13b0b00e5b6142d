#include "common/GameNames.h"
#include "tests/frontend/FrontEndFixture.h"

#include "common/SettingsKeys.h"
#include "frontend/PrivacyPolicy.h"
#include "platform/ui/UI.h"

namespace {

class StartupScreens : public FrontEndTest {
  protected:
    gh::FillImage& LogoBar() {
        return *Find(ObjectNames::Path({"LogoPresetation", ObjectNames::logoLoading, "loadingBarFillerFrame",
                                        ObjectNames::loadingBarFiller}))
                    .GetComponent<gh::FillImage>();
    }
};

// The logo's bar fills at 0.2 a game second whatever the frame rate, and the menu follows after
// the screen's delay.
TEST_F(StartupScreens, FirstVisitFillsTheLogoBarThenRevealsTheMenu) {
    for (float fps : {20.0f, 60.0f, 144.0f}) {
        LogoPresetation::firstLaunch = true;
        Open(SceneNames::MainMenu);
        const double begun = Now();
        EXPECT_FALSE(LogoPresetation::firstLaunch);
        EXPECT_FALSE(Active(ObjectNames::mainCanvas));
        EXPECT_FALSE(Active(ObjectNames::ExitCanvas));
        ASSERT_TRUE(Active("LogoPresetation"));

        ASSERT_TRUE(RunUntil(
            [&] {
                return !Active(ObjectNames::Path({"LogoPresetation", ObjectNames::logoLoading}));
            },
            fps))
            << fps;
        const double full = Now();
        EXPECT_NEAR(full - begun, 5.0, 1.5 / fps) << fps;
        EXPECT_FLOAT_EQ(LogoBar().fillAmount(), 1);
        EXPECT_FALSE(Active(ObjectNames::mainCanvas));

        ASSERT_TRUE(RunUntil([&] { return !Active("LogoPresetation"); }, fps)) << fps;
        EXPECT_NEAR(Now() - full, 4.0, 1.5 / fps) << fps;
        EXPECT_TRUE(Active(ObjectNames::mainCanvas));
        EXPECT_TRUE(Active(ObjectNames::ExitCanvas));
    }
}

TEST_F(StartupScreens, LogoBarStretchesWithTheTimeScale) {
    Open(SceneNames::MainMenu);
    Frames(1);
    const float before = LogoBar().fillAmount();
    engine().time().SetTimeScale(0);
    Frames(120);
    EXPECT_FLOAT_EQ(LogoBar().fillAmount(), before) << "a frozen clock holds the bar";
    engine().time().SetTimeScale(0.5f);
    Frames(60);
    EXPECT_NEAR(LogoBar().fillAmount() - before, 0.1f, 1e-4f);
}

// Entering the menu again in the same process shows it at once, without the bar; a new process
// (the flag starting over) shows the logo again.
TEST_F(StartupScreens, LaterVisitRevealsTheMenuAtOnce) {
    Open(SceneNames::MainMenu);
    Frames(30);
    Enter(SceneNames::MainMenu);
    EXPECT_TRUE(Active(ObjectNames::mainCanvas));
    EXPECT_TRUE(Active(ObjectNames::ExitCanvas));
    EXPECT_FALSE(Active("LogoPresetation"));

    LogoPresetation::firstLaunch = true;
    Enter(SceneNames::MainMenu);
    EXPECT_TRUE(Active("LogoPresetation"));
    EXPECT_FALSE(Active(ObjectNames::mainCanvas));
}

TEST_F(StartupScreens, LogoSeedsOnlyAbsentKeys) {
    Open(SceneNames::MainMenu);
    EXPECT_EQ(StoreWrites(), (std::vector<std::string>{"string PlayerName=Tiger", "int NameAdded=0"}));

    ClearEvents();
    store().WriteString(SettingsKeys::PlayerName, "");
    store().Delete(SettingsKeys::NameAdded);
    ClearEvents();
    Enter(SceneNames::MainMenu);
    const auto writes = StoreWrites();
    EXPECT_NE(std::find(writes.begin(), writes.end(), "int NameAdded=0"), writes.end());
    EXPECT_EQ(std::count_if(
                  writes.begin(), writes.end(),
                  [](const std::string& w) { return w.find(SettingsKeys::PlayerName) != std::string::npos; }),
              0)
        << "an empty name is still a name";
}

// The intro camera shows for 6 game seconds on the first run of a process, then the start screens.
TEST_F(StartupScreens, IntroRunsOncePerProcessUnlessCutShort) {
    Open(SceneNames::MainMenu);
    Frames(1);
    EXPECT_TRUE(Active(ObjectNames::IntroCamera));
    EXPECT_FALSE(Active(ObjectNames::StartScreens));
    // Leaving before the end keeps the intro due.
    Frames(120);
    Enter(SceneNames::MainMenu);
    Frames(1);
    EXPECT_FALSE(vidmngr::vid);
    EXPECT_TRUE(Active(ObjectNames::IntroCamera));

    const double begun = Now();
    ASSERT_TRUE(RunUntil([&] { return Active(ObjectNames::StartScreens); }));
    EXPECT_NEAR(Now() - begun, 6.0, 1.5 / 60);
    EXPECT_FALSE(Active(ObjectNames::IntroCamera));
    EXPECT_TRUE(vidmngr::vid);

    Enter(SceneNames::MainMenu);
    Frames(1);
    EXPECT_TRUE(Active(ObjectNames::StartScreens));
    EXPECT_FALSE(Active(ObjectNames::IntroCamera));
}

// The loading canvas adds one frame's length every 0.1 game seconds: low frame rates fill it sooner.
TEST_F(StartupScreens, LoadingCanvasFillsFasterAtLowFrameRates) {
    store().WriteInt(SettingsKeys::PrivacyPolicy, 1);
    const auto secondsToFill = [&](float fps) {
        LogoPresetation::firstLaunch = false;
        vidmngr::vid = true;
        Enter(SceneNames::MainMenu, fps);
        Frames(1, fps);
        EXPECT_TRUE(Active(ObjectNames::LoadingCanvas));
        const double begun = Now();
        EXPECT_TRUE(RunUntil([&] { return !Active(ObjectNames::LoadingCanvas); }, fps));
        EXPECT_TRUE(Active(ObjectNames::mainCanvas));
        EXPECT_FLOAT_EQ(Find(ObjectNames::Path({ObjectNames::LoadingCanvas, "FillerFrame", "Filler"}))
                            .GetComponent<gh::FillImage>()
                            ->fillAmount(),
                        0);
        return Now() - begun;
    };
    Open(SceneNames::Loading); // any scene to start from
    const double at20 = secondsToFill(20);
    const double at60 = secondsToFill(60);
    // From 0.4: 0.05 a step at 20 fps (12 steps), 1/60 a step at 60 fps (36 steps).
    EXPECT_NEAR(at20, 1.2, 0.15);
    EXPECT_NEAR(at60, 3.6, 0.15);
    EXPECT_EQ(Count("log", "text", "Working MenuLoad"), 2u);
}

// A frozen clock (a menu entered from a paused fight) would hold the canvas: it runs it at 1.
TEST_F(StartupScreens, LoadingCanvasRunsTheClockAgain) {
    LogoPresetation::firstLaunch = false;
    vidmngr::vid = true;
    Open(SceneNames::MainMenu);
    Frames(2);
    engine().time().SetTimeScale(0);
    Component<PrivacyPolicy>().AcceptPolicy();
    Frames(1);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1);
    EXPECT_TRUE(RunUntil([&] { return !Active(ObjectNames::LoadingCanvas); }));
}

} // namespace
