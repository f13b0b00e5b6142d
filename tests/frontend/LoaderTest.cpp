#include "common/GameNames.h"
#include "tests/frontend/FrontEndFixture.h"

#include "frontend/loadingscene.h"
#include "platform/ui/UI.h"

namespace {

// A loader in a scene of our own, loading a scene with a given number of preparation steps.
class Loader : public FrontEndTest {
  protected:
    static constexpr float kInitialFill = 0.3f;
    gh::FillImage* bar = nullptr;

    void Build(const std::string& levelName, int prepareSteps) {
        std::vector<gh::SceneManager::PrepareStep> steps(static_cast<std::size_t>(prepareSteps), [] {});
        engine().scenes().Register(
            "Next", [](gh::Scene& s) { s.CreateObject("Arrived"); }, steps);
        engine().scenes().Register("Loader", [this, levelName](gh::Scene& s) {
            gh::Object& screen = s.CreateObject("Screen");
            gh::Object& filler = screen.AddChild(ObjectNames::loadingBarFiller);
            bar = &filler.AddComponent<gh::FillImage>(gh::Color{}, kInitialFill);
            auto& loader = s.CreateObject("Loader").AddComponent<loadingscene>();
            loader.levelName = levelName;
            loader.loadobj = &screen;
            loader.loadingBarFiller = &filler;
        });
        Open("Loader");
    }
};

// The bar follows the progress up to 0.8 and shows full past it, at any time scale.
TEST_F(Loader, BarFollowsTheProgressAndJumpsToFullPastPointEight) {
    for (float timeScale : {1.0f, 0.0f}) {
        engine().time().SetTimeScale(timeScale);
        constexpr int kSteps = 10;
        Build("Next", kSteps);
        std::vector<float> shown;
        while (scene().name() == "Loader" && shown.size() < 30) {
            Frames(1);
            if (scene().name() == "Loader") shown.push_back(bar->fillAmount());
        }
        ASSERT_EQ(scene().name(), "Next") << timeScale;
        // The scene manager reports 90% for the preparation, one step a frame in a headless run.
        std::vector<float> expected;
        for (int k = 0; k < kSteps; ++k) {
            const float progress = 0.9f * static_cast<float>(k) / kSteps;
            expected.push_back(progress > 0.8f ? 1.0f : progress);
        }
        EXPECT_EQ(shown, expected) << timeScale;
        ASSERT_EQ(shown.size(), 10u);
        EXPECT_FLOAT_EQ(shown[8], 0.72f) << "shown as it is";
        EXPECT_EQ(shown[9], 1.0f) << "0.81 shows a full bar";
        EXPECT_EQ(Count("log", "text", "Loading complete"), 1u);
        ClearEvents();
    }
}

TEST_F(Loader, LoadDoneOnTheFirstStepLeavesTheBarAlone) {
    Build("Next", 0);
    // The loading scene goes at the end of the frame that completes the load: look before.
    float fillAtEnd = -1;
    engine().trace().AddListener([&](const gh::TraceEvent& e) {
        if (e.kind == "active" && e.FieldText("path") == "Screen") fillAtEnd = bar->fillAmount();
    });
    Frames(1);
    EXPECT_EQ(Count("log", "text", "Loading complete"), 1u);
    EXPECT_EQ(Count("active", "path", "Screen"), 1u) << "loadobj is hidden";
    EXPECT_FLOAT_EQ(fillAtEnd, kInitialFill);
    EXPECT_EQ(scene().name(), "Next");
}

// An unknown scene: the platform's error line, and the screen stays as it is.
TEST_F(Loader, UnknownSceneEndsAtOnceLeavingTheScreen) {
    for (const char* name : {"Enter Scene Name", "battle"}) {
        Build(name, 3);
        Frames(30);
        EXPECT_EQ(scene().name(), "Loader");
        EXPECT_EQ(Count("log", "text",
                        "Scene '" + std::string(name) +
                            "' couldn't be loaded because it has not been added to the game"),
                  1u);
        EXPECT_EQ(Count("log", "text", "Loading complete"), 0u);
        EXPECT_FLOAT_EQ(bar->fillAmount(), kInitialFill);
        EXPECT_TRUE(Find("Screen").activeSelf());
        ClearEvents();
    }
}

// The real loading screen loads the battle scene: entered from a paused fight (time scale 0) while
// the battle's assets are still to prepare, and again once they are ready.
TEST_F(Loader, LoadingSceneLoadsTheBattle) {
    for (float timeScale : {0.0f, 1.0f}) {
        engine().time().SetTimeScale(timeScale);
        Open(SceneNames::Loading);
        EXPECT_EQ(Component<loadingscene>().levelName, SceneNames::Battle);
        EXPECT_TRUE(RunUntil([&] { return scene().name() == SceneNames::Battle; }, 60, 600)) << timeScale;
        EXPECT_EQ(Count("log", "text", "Loading complete"), 1u) << timeScale;
        ClearEvents();
    }
}

} // namespace
