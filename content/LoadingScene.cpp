// "Loading": the loading screen between the character selection (or a restart) and the fight.
#include <array>
#include <string>

#include "common/GameNames.h"
#include "content/FrontEndLook.h"
#include "content/FrontEndScenes.h"
#include "content/UiKit.h"
#include "frontend/loadingscene.h"
#include "platform/core/SceneManager.h"

namespace {

using gh::UILayout;

using ui::anchors::kBottom;
using ui::anchors::kCentre;

// Builds the screen's canvas first and the loader last, because the loader is given the addresses
// of the box and the bar made here.
void BuildLoading(gh::Scene& scene, const std::string& nextScene) {
    gh::Object& root = ui::MakeCanvas(scene, "LoadingScreen", 0);
    frontlook::FullScreenBackdrop(root, ui::colors::Backdrop);
    ui::Label(root, "Title", "GRIMHOLLOW", UILayout::Anchored(kCentre, {0, -150}, {1000, 130}), 104,
              ui::colors::Gold);
    // Vertical offsets grow downward, so -60 lifts the tip above the bottom edge.
    ui::Label(root, "Tip", "Tip: a blocked blow does no harm; strike when the guard drops.",
              UILayout::Anchored(kBottom, {0, -60}, {1100, 40}), 26, ui::colors::Dim);

    // Parent of both caption and bar, 44 and 36 units high within its 110, so the one pointer
    // given to the loader covers the pair.
    gh::Object& loadobj = ui::Box(root, "loadobj", UILayout::Anchored(kCentre, {0, 60}, {760, 110}));
    ui::Label(loadobj, "Caption", "Entering the hollow...", UILayout::Anchored({0.5f, 0}, {0, 0}, {760, 44}),
              32, ui::colors::Text);
    gh::FillImage& bar = frontlook::LoadingBar(loadobj, ObjectNames::loadingBarFiller,
                                               UILayout::Anchored(kBottom, {0, 0}, {760, 36}), 0);

    frontlook::AddScreenMusic(scene);
    auto& loader = scene.CreateObject("Loader").AddComponent<loadingscene>();
    loader.levelName = nextScene;
    loader.loadobj = &loadobj;
    // The loader takes the object that carries the fill image, not the component itself.
    loader.loadingBarFiller = &bar.object();
}

} // namespace

void RegisterLoadingScene(gh::SceneManager& scenes, const char* nextScene) {
    // The lambda keeps its own copy of the name, so the caller's buffer may go once this returns;
    // nextScene must not be null.
    scenes.Register(SceneNames::Loading,
                    [next = std::string(nextScene)](gh::Scene& scene) { BuildLoading(scene, next); });
}
