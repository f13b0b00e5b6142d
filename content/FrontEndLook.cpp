#include "content/FrontEndLook.h"

#include <cmath>
#include <memory>
#include <vector>

#include "common/Stages.h"
#include "content/ArenaScenery.h"
#include "content/GameSounds.h"
#include "content/ScreenMusic.h"
#include "content/UiKit.h"
#include "frontend/RunSummary.h"
#include "platform/core/Random.h"
#include "platform/visuals/DriftingMotes.h"
#include "platform/visuals/ShapedMesh.h"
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

// The hollow at night: a floor of worn stone and earth, a ring of standing stones, low hills and the
// broken walls of a keep beyond them, crags far off in the mist, and the moon low on the left, below
// the menu's settings button and beside the screens' titles, where no button or word lies.
constexpr ArenaLook kHollowLook{
    {0.2f, 0.21f, 0.19f, 1},
    {0.3f, 0.3f, 0.34f, 1},
    {0.5f, 0.55f, 0.8f, 1},
    {0.22f, 0.22f, 0.26f, 1},
    {0.03f, 0.03f, 0.1f, 1},
    {0.3f, 0.2f, 0.3f, 1},
    {0.22f, 0.2f, 0.3f, 1},
    {0.75f, 0.8f, 1.0f, 1},
    {0.22f, 0.17f, 0.27f, 1},
    {0.3f, -0.8f, 0.6f},
    0.006f,
    {{{Skyline::Hills, 4, 5, {0.07f, 0.08f, 0.09f, 1}, {0.13f, 0.14f, 0.17f, 1}},
      {Skyline::Ruins, 38, 15, {0.06f, 0.06f, 0.1f, 1}, {0.15f, 0.14f, 0.21f, 1}},
      {Skyline::Peaks, 140, 26, {0.12f, 0.1f, 0.19f, 1}, {0.24f, 0.2f, 0.33f, 1}}}},
    {3.2f, 0, 0.35f, 0, 0.22f, 0.35f, 0, {}, {}},
    {{5, 0.3f, 1, false}, 7, 5.5f, 2, 17, 24, {0.08f, 0.08f, 0.1f, 1}, {0.2f, 0.2f, 0.25f, 1}, {0, 0, 0, 1}},
    {5.5f, -28, 4, {0.92f, 0.91f, 0.86f, 1}, {0.5f, 0.52f, 0.75f, 1}}};

// Where the ground ends and the backdrop begins, and the middle of the stones' ring.
constexpr float kBackEdge = 26;
constexpr gh::Vec3 kRingMiddle{0, 0, 9};
constexpr float kRingRadius = 12.5f;

constexpr gh::Color kLichen{0.17f, 0.2f, 0.15f, 1};
constexpr gh::Color kWeathered{0.38f, 0.37f, 0.4f, 1};

// A stone `height` tall and `width` x `depth` across its foot, sunk a little into the ground: faceted,
// bellied and drawn in toward a top that weather has worn down to one side.
void AddStandingStone(gh::ShapedMesh& mesh, const gh::Mat4& place, float height, float width, float depth,
                      gh::Random& random, unsigned seed) {
    constexpr int kSides = 7;
    const float worn = random.Range(0, 6.2831853f), slope = random.Range(0.05f, 0.12f);
    std::vector<float> jitter(kSides);
    for (float& j : jitter)
        j = random.Range(0.88f, 1.12f);
    // The cross-section at `y`, `share` of the foot across; the top ring follows the worn slope.
    const auto ring = [&](float y, float share, bool top) {
        std::vector<gh::Vec3> points = Ring(kSides, 1, y, 0.3f);
        for (std::size_t k = 0; k < points.size(); ++k) {
            gh::Vec3& p = points[k];
            const float a = std::atan2(p.z, p.x);
            p.x *= width * 0.5f * share * jitter[k];
            p.z *= depth * 0.5f * share * jitter[k];
            if (top) p.y -= height * slope * (1 + std::cos(a - worn));
        }
        return points;
    };
    const float belly = random.Range(1.0f, 1.08f);
    const auto foot = ring(-0.3f, 1, false), waist = ring(height * 0.5f, belly, false),
               shoulder = ring(height * 0.84f, 0.93f, false), crown = ring(height, 0.72f, true);
    const auto shade = [](const gh::Color& c, float k) { return gh::Color{c.r * k, c.g * k, c.b * k, 1}; };
    AddFrustum(mesh, place, foot, waist, kLichen, shade(kWeathered, 0.85f), false, seed);
    AddFrustum(mesh, place, waist, shoulder, shade(kWeathered, 0.85f), kWeathered, false, seed + 1);
    AddFrustum(mesh, place, shoulder, crown, kWeathered, shade(kWeathered, 1.1f), true, seed + 2);
}

// The ring of stones round the hollow's floor, open toward the camera; at its back two stones
// carry a lintel.
std::shared_ptr<gh::ShapedMesh> StoneRing(unsigned seed) {
    auto mesh = std::make_shared<gh::ShapedMesh>();
    gh::Random random(seed);
    constexpr int kStones = 9, kGateAt = 6;
    for (int i = 0; i < kStones; ++i) {
        // From the right flank round the back to the left one.
        const float angle = (-25 + 230 * static_cast<float>(i) / (kStones - 1)) * gh::kDegToRad;
        if (i == kGateAt) continue; // the gate, built below
        const gh::Vec3 at = kRingMiddle + gh::Vec3{std::cos(angle), 0, std::sin(angle)} * kRingRadius;
        const float height = random.Range(2.8f, 4.6f);
        const gh::Quat facing = gh::Quat::FromEuler(random.Range(-4.0f, 4.0f),
                                                    90 - angle / gh::kDegToRad + random.Range(-12.0f, 12.0f),
                                                    random.Range(-5.0f, 5.0f));
        AddStandingStone(*mesh, gh::Mat4::Compose(at, facing, {1, 1, 1}), height, random.Range(1.9f, 2.7f),
                         random.Range(1.0f, 1.4f), random, seed + static_cast<unsigned>(i) * 3);
    }
    // The gate, off to the left of the middle where the menus' words are: two uprights turned toward
    // the ring's middle and a lintel across them.
    const float gateAngle = (-25 + 230 * static_cast<float>(kGateAt) / (kStones - 1)) * gh::kDegToRad;
    const gh::Vec3 toward{std::cos(gateAngle), 0, std::sin(gateAngle)};
    const gh::Vec3 gate = kRingMiddle + toward * (kRingRadius + 1);
    const gh::Vec3 across{-toward.z, 0, toward.x};
    const gh::Quat turned = gh::Quat::FromEuler(0, 90 - gateAngle / gh::kDegToRad, 0);
    for (float side : {-1.0f, 1.0f})
        AddStandingStone(*mesh, gh::Mat4::Compose(gate + across * (side * 2.1f), turned, {1, 1, 1}), 4.9f,
                         1.5f, 1.1f, random, seed + 40 + static_cast<unsigned>(side + 1));
    const gh::Mat4 lintel = gh::Mat4::Compose(gate + across * -3.2f + gh::Vec3{0, 4.85f, 0},
                                              turned * gh::Quat::FromEuler(0, 0, -90), {1, 1, 1});
    AddFrustum(*mesh, lintel, Ring(4, 0.72f, 0, 0.785f), Ring(4, 0.66f, 6.4f, 0.8f), kWeathered, kWeathered,
               true, seed + 50);
    return mesh;
}

} // namespace

gh::Object& BuildHollow(gh::Scene& scene, const std::string& name) {
    gh::Object& hollow = scene.CreateObject(name);
    LightFrom(hollow, kHollowLook);
    constexpr unsigned kSeed = 5;
    // The floor reaches from under the camera back to the first hills.
    constexpr float kFront = -20, kHalfWidth = 56;
    gh::Object& ground = hollow.AddChild("Ground");
    ground.transform().SetLocalPosition({0, 0, (kFront + kBackEdge) / 2});
    PaintGround(ground, kHollowLook, kHalfWidth, (kBackEdge - kFront) / 2, 0, kSeed);
    AddScenery(hollow, kHollowLook, kBackEdge, kSeed);
    hollow.AddChild("Stones").AddComponent<gh::ShapedMeshRenderer>(
        StoneRing(kSeed), gh::Material{{1, 1, 1, 1}, {0, 0, 0, 1}, 0.1f});
    // The menus' camera stands still: the hollow is drawn once and shown as a picture, and only what moves
    // is drawn each frame. Nothing of the screens stands behind it.
    std::vector<gh::ShapedMeshRenderer*> still;
    hollow.GetComponentsInChildren(still);
    for (gh::ShapedMeshRenderer* piece : still)
        piece->stillBackdrop = true;
    // Mist that drifts low across the ring, and a few pale motes within it, clear of the stones.
    gh::Object& mist = hollow.AddChild("Mist");
    auto& banks = mist.AddComponent<gh::DriftingMotes>();
    banks.halfExtent = {24, 0.6f, 7};
    banks.offset = kRingMiddle + gh::Vec3{0, 0.8f, 4};
    banks.count = 7;
    banks.velocity = {0.45f, 0.02f, 0};
    banks.sway = 0.8f;
    banks.size = 4.5f;
    banks.endSizeShare = 1.25f;
    banks.color = {0.32f, 0.32f, 0.45f, 0.18f};
    auto& motes = hollow.AddChild("Motes").AddComponent<gh::DriftingMotes>();
    motes.halfExtent = {9, 2.5f, 5};
    motes.offset = kRingMiddle + gh::Vec3{0, 2.5f, 0};
    motes.count = 26;
    motes.velocity = {0.15f, 0.25f, 0};
    motes.sway = 0.9f;
    motes.size = 0.16f;
    motes.color = {0.75f, 0.85f, 1, 0.7f};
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
