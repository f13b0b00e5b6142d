#include "content/FrontEndLook.h"

#include <cmath>

#include "content/GameSounds.h"
#include "content/ScreenMusic.h"
#include "content/UiKit.h"
#include "frontend/RunSummary.h"
#include "platform/visuals/Visuals.h"

namespace frontlook {

gh::Image& FullScreenBackdrop(gh::Object& canvasObject, gh::Color color) {
    auto& image = canvasObject.AddComponent<gh::Image>(color);
    image.gradient = true;
    return image;
}

gh::Image& FullScreenVeil(gh::Object& canvasObject) {
    return canvasObject.AddComponent<gh::Image>(ui::colors::Veil);
}

ScreenMusic& AddScreenMusic(gh::Scene& scene, gh::AudioPlayer* givesWayTo) {
    gh::Object& music = scene.CreateObject("Music");
    auto& screenMusic = music.AddComponent<ScreenMusic>();
    screenMusic.music = sounds::MenuMusic();
    screenMusic.givesWayTo = givesWayTo;
    return screenMusic;
}

void RunSummaryRows(gh::Object& card, RunSummary& summary, float top) {
    struct Row {
        const char* name;
        const char* caption;
        gh::Ref<gh::Text> RunSummary::*value;
    };
    static constexpr Row rows[] = {{"Fighter", "Fighter", &RunSummary::fighterText},
                                   {"StagesCleared", "Stages cleared", &RunSummary::stagesClearedText},
                                   {"StagesSkipped", "Stages skipped", &RunSummary::stagesSkippedText},
                                   {"BoutsWon", "Bouts won", &RunSummary::boutsWonText},
                                   {"BoutsLost", "Bouts lost", &RunSummary::boutsLostText}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const float y = top + 40 * static_cast<float>(i);
        ui::Label(card, std::string(rows[i].name) + "Caption", rows[i].caption,
                  gh::UILayout::Anchored(ui::anchors::kTop, {-60, y}, {240, 38}), 28, ui::colors::Dim,
                  gh::TextAlign::Left);
        summary.*rows[i].value =
            &ui::Label(card, rows[i].name, "", gh::UILayout::Anchored(ui::anchors::kTop, {120, y}, {120, 38}),
                       30, ui::colors::Text, gh::TextAlign::Right);
    }
}

gh::FillImage& LoadingBar(gh::Object& parent, const std::string& fillerName, const gh::UILayout& layout,
                          float initial) {
    gh::Object& frame = parent.AddChild(fillerName + "Frame");
    frame.AddComponent<gh::UIRect>(layout);
    frame.AddComponent<gh::Image>(ui::colors::BarFrame).rounded = true;
    gh::Object& filler = frame.AddChild(fillerName);
    filler.AddComponent<gh::UIRect>(gh::UILayout::Stretch(6, 6, 6, 6));
    auto& fill = filler.AddComponent<gh::FillImage>(ui::colors::BarFill, initial);
    fill.rounded = true;
    fill.gradient = true;
    return fill;
}

namespace {
gh::Object& Prop(gh::Object& parent, const std::string& name, gh::MeshShape shape, gh::Vec3 size,
                 gh::Vec3 position, const gh::Material& material, float yawDeg = 0) {
    gh::Object& prop = parent.AddChild(name);
    prop.transform().SetLocalPosition(position);
    prop.transform().SetLocalRotation(gh::Quat::FromEuler(0, yawDeg, 0));
    prop.AddComponent<gh::MeshRenderer>(shape, size, material);
    return prop;
}
} // namespace

gh::Object& BuildHollow(gh::Scene& scene, const std::string& name) {
    gh::Object& hollow = scene.CreateObject(name);
    auto& env = hollow.AddComponent<gh::Environment>();
    env.skyTop = {0.05f, 0.05f, 0.14f, 1};
    env.skyBottom = {0.32f, 0.22f, 0.3f, 1};
    env.lightDirection = {0.3f, -0.8f, 0.6f};
    env.lightColor = {0.75f, 0.8f, 1.0f, 1};
    env.ambient = {0.22f, 0.2f, 0.3f, 1};
    env.fogColor = {0.25f, 0.2f, 0.3f, 1};
    env.fogDensity = 0.012f;

    Prop(hollow, "Ground", gh::MeshShape::Plane, {160, 1, 160}, {0, 0, 0}, {{0.16f, 0.17f, 0.15f, 1}});
    const gh::Material stone{{0.36f, 0.35f, 0.38f, 1}, {0, 0, 0, 1}, 0.1f};
    // Standing stones in a broken ring around the fighting ground.
    constexpr int kStones = 9;
    for (int i = 0; i < kStones; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kStones + 0.3f;
        const float height = 4.5f + 1.5f * std::sin(static_cast<float>(i) * 2.1f);
        const gh::Vec3 at{std::cos(angle) * 16, height / 2, std::sin(angle) * 16 + 6};
        Prop(hollow, "Stone" + std::to_string(i), gh::MeshShape::Box, {1.6f, height, 1.0f}, at, stone,
             -angle * 57.29578f);
    }
    Prop(hollow, "Moon", gh::MeshShape::Sphere, {9, 9, 9}, {-20, 18, 70},
         {{0.9f, 0.88f, 0.8f, 1}, {0.85f, 0.82f, 0.7f, 1}, 0});
    return hollow;
}

gh::Object& MakeCamera(gh::Scene& scene, const std::string& name, gh::Vec3 position, float pitchDeg,
                       float yawDeg, float fieldOfView) {
    gh::Object& camera = scene.CreateObject(name);
    camera.transform().SetLocalPosition(position);
    camera.transform().SetLocalRotation(gh::Quat::FromEuler(pitchDeg, yawDeg, 0));
    camera.AddComponent<gh::Camera>().fieldOfView = fieldOfView;
    return camera;
}

} // namespace frontlook
