#include "battle/ControlsLayout.h"

#include <algorithm>
#include <cmath>

#include "common/BattleFields.h"
#include "frontend/PlayerSettings.h"
#include "platform/core/Scene.h"
#include "platform/ui/TouchWidgets.h"
#include "platform/visuals/Visuals.h"

namespace {

// Below this a control is too small to hit; a screen that leaves less room is not one we lay out for.
constexpr float kSmallestScale = 0.4f;
// The reference screen's height in pixels, which every canvas of the battle matches.
constexpr float kReferenceHeight = 720;
// Room between the fighters and the controls, reference pixels.
constexpr float kGap = 12;

gh::UILayout Mirrored(gh::UILayout l) {
    const float minX = l.anchorMin.x;
    l.anchorMin.x = 1 - l.anchorMax.x;
    l.anchorMax.x = 1 - minX;
    l.pivot.x = 1 - l.pivot.x;
    l.position.x = -l.position.x;
    return l;
}

} // namespace

void ControlsLayout::Collect(gh::Object& object, bool root, std::vector<Piece>& out) {
    Piece piece;
    piece.object = &object;
    piece.root = root;
    if (auto* rect = object.GetComponent<gh::UIRect>()) {
        piece.layout = rect->layout;
        piece.hasLayout = true;
    }
    if (auto* image = object.GetComponent<gh::Image>()) piece.imageAlpha = image->color.a;
    if (auto* text = object.GetComponent<gh::Text>()) {
        piece.textAlpha = text->color.a;
        piece.fontSize = text->fontSize;
    }
    if (auto* stick = object.GetComponent<gh::TouchStick>()) piece.stickRadius = stick->radius;
    out.push_back(piece);
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        Collect(*object.Child(i), false, out);
}

void ControlsLayout::OnCreate() {
    if (stickGroup) Collect(*stickGroup, true, stickPieces_);
    if (buttonGroup) Collect(*buttonGroup, true, buttonPieces_);
    Apply();
}

void ControlsLayout::OnUpdate() {
    // The fighters are measured once a bout, as it starts (the controls come up with its first
    // moment of play); the rest every frame: the screen may have turned or been resized, and the
    // settings changed behind a panel.
    const gh::Object* bout = battle ? battle->palayer1Instance.get() : nullptr;
    if (bout && bout != measuredFor_ && MeasureFighters(keepClear_)) measuredFor_ = bout;
    Apply();
}

bool ControlsLayout::MeasureFighters(KeepClear& out) const {
    if (!battle || !camera || !battle->palayer1Instance || !battle->palayer2Instance) return false;
    const gh::Transform& view = camera->object().transform();
    const gh::Quat toView = view.rotation().Conjugate();
    const float focal = kReferenceHeight / 2 / std::tan(camera->fieldOfView * gh::kPi / 360);
    KeepClear band{0, 0};
    for (const gh::Object* fighter : {battle->palayer1Instance.get(), battle->palayer2Instance.get()}) {
        const gh::Vec3 feet = fighter->transform().position();
        for (int corner = 0; corner < 8; ++corner) {
            const gh::Vec3 world = feet + gh::Vec3{corner & 1 ? fighterHalfWidth : -fighterHalfWidth,
                                                   corner & 2 ? fighterHeight : 0,
                                                   corner & 4 ? fighterHalfWidth : -fighterHalfWidth};
            const gh::Vec3 p = toView.Rotate(world - view.position());
            if (p.z <= 0.01f) return false; // behind the camera: no framing yet
            band.halfWidth = std::max(band.halfWidth, std::fabs(focal * p.x / p.z) + kGap);
            band.bottom = std::max(band.bottom, kReferenceHeight / 2 - focal * p.y / p.z + kGap);
        }
    }
    out = band;
    return true;
}

float ControlsLayout::GroupScale(const gh::UILayout& group, float referenceWidth, float referenceHeight,
                                 float asked) const {
    // The group grows from its corner, inward and upward; it must end before the fighters' band
    // begins, or start below its bottom.
    const float besideRoom = referenceWidth / 2 - keepClear_.halfWidth - std::fabs(group.position.x);
    const float belowRoom = referenceHeight - std::fabs(group.position.y) - keepClear_.bottom;
    const float fits = std::max(besideRoom / group.size.x, belowRoom / group.size.y);
    return std::max(kSmallestScale, std::min(asked, fits));
}

void ControlsLayout::LayOut(std::vector<Piece>& group, float scale, bool mirrored, float opacity) {
    for (Piece& piece : group) {
        gh::Object* object = piece.object.get();
        if (!object) continue;
        if (piece.hasLayout) {
            gh::UILayout l = piece.layout;
            l.size = {l.size.x * scale, l.size.y * scale};
            if (!piece.root) l.position = {l.position.x * scale, l.position.y * scale};
            if (auto* rect = object->GetComponent<gh::UIRect>()) rect->layout = mirrored ? Mirrored(l) : l;
        }
        if (auto* image = object->GetComponent<gh::Image>())
            image->color.a = std::min(1.0f, piece.imageAlpha * opacity);
        if (auto* text = object->GetComponent<gh::Text>()) {
            text->color.a = std::min(1.0f, piece.textAlpha * opacity);
            text->fontSize = piece.fontSize * scale;
        }
        if (auto* stick = object->GetComponent<gh::TouchStick>()) stick->radius = piece.stickRadius * scale;
    }
}

void ControlsLayout::Apply() {
    const gh::UISystem& ui = scene().System<gh::UISystem>();
    const auto* canvas = GetComponent<gh::Canvas>();
    const float pixelsPerReference = canvas ? canvas->ScaleFor(ui.screenWidth(), ui.screenHeight()) : 1;
    const float width = ui.screenWidth() / pixelsPerReference;
    const float height = ui.screenHeight() / pixelsPerReference;
    const float asked = static_cast<float>(PlayerSettings::Get(PlayerSettings::ControlsSize)) / 100;
    // The authored look is the default opacity's.
    const float opacity =
        static_cast<float>(PlayerSettings::Get(PlayerSettings::ControlsOpacity)) /
        static_cast<float>(PlayerSettings::RangeOf(PlayerSettings::ControlsOpacity).fallback);
    const bool leftHanded = PlayerSettings::Get(PlayerSettings::LeftHanded) != 0;
    for (auto* group : {&stickPieces_, &buttonPieces_}) {
        if (group->empty() || !group->front().hasLayout) continue;
        const float scale = GroupScale(group->front().layout, width, height, asked);
        LayOut(*group, scale, leftHanded, opacity);
    }
}
