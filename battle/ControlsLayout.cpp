/*
 * Fits the on-screen stick and buttons to the screen and the player's settings. OnCreate records
 * the authored look of both groups through Collect, and every frame Apply works out a scale with
 * GroupScale and has LayOut write the result to the live widgets. Each pass starts from the
 * recorded values and not from the widgets, so scale, opacity and mirroring do not build up from
 * frame to frame.
 */
#include "battle/ControlsLayout.h"

#include <algorithm>
#include <cmath>

#include "frontend/PlayerSettings.h"
#include "platform/core/Scene.h"
#include "platform/ui/TouchWidgets.h"

namespace {

// Below this a control is too small to hit; a screen that leaves less room is not one we lay out for.
constexpr float kSmallestScale = 0.4f;

// Flips a layout left to right. Anchors 0.2 to 0.5 become 0.5 to 0.8, a pivot of 0 becomes 1 and
// an x of 40 becomes -40. The old minimum is kept aside because it is overwritten before the
// maximum needs it.
gh::UILayout Mirrored(gh::UILayout l) {
    const float minX = l.anchorMin.x;
    l.anchorMin.x = 1 - l.anchorMax.x;
    l.anchorMax.x = 1 - minX;
    l.pivot.x = 1 - l.pivot.x;
    l.position.x = -l.position.x;
    return l;
}

} // namespace

// Adds the object before its children, so the group itself is the first piece, which Apply relies
// on. Direct children get their index; anything deeper gets -1 and is scaled but not moved by an
// arrangement.
void ControlsLayout::Collect(gh::Object& object, bool root, int child, std::vector<Piece>& out) {
    Piece piece;
    piece.object = &object;
    piece.root = root;
    piece.child = child;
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
        Collect(*object.Child(i), false, root ? static_cast<int>(i) : -1, out);
}

void ControlsLayout::OnCreate() {
    if (stickGroup) Collect(*stickGroup, true, -1, stickPieces_);
    if (buttonGroup) Collect(*buttonGroup, true, -1, buttonPieces_);
    Apply();
}

void ControlsLayout::OnUpdate() {
    // Every frame: the screen may have turned or been resized, and the settings changed behind a panel.
    Apply();
}

float ControlsLayout::GroupScale(const gh::UILayout& group, float referenceWidth, float referenceHeight,
                                 float asked) {
    // The group grows from its corner, inward and upward; it must end before the fighters' band
    // begins, or start below its bottom.
    const float besideRoom = referenceWidth / 2 - kFightersBand.halfWidth - std::fabs(group.position.x);
    const float belowRoom = referenceHeight - std::fabs(group.position.y) - kFightersBand.bottom;
    // Clearing the band one way is enough, hence the larger ratio. On 1920 x 1080, a 500 x 600
    // group at offsets 60 and 40 has 960 - 360 - 60 = 540 beside the band and 1080 - 40 - 464 =
    // 576 below it. The ratios are 1.08 and 0.96, so a request for 1.2 gives 1.08. The group's
    // size must not be zero.
    const float fits = std::max(besideRoom / group.size.x, belowRoom / group.size.y);
    return std::max(kSmallestScale, std::min(asked, fits));
}

void ControlsLayout::LayOut(std::vector<Piece>& group, float scale, bool mirrored, float opacity,
                            const Arrangement* arrangement) {
    for (Piece& piece : group) {
        gh::Object* object = piece.object.get();
        if (!object) continue;
        if (piece.hasLayout) {
            gh::UILayout l = piece.layout;
            // The arrangement's values are in authored units, so they replace the recorded ones
            // before scaling. A child beyond the end of its positions keeps the authored place.
            if (arrangement && piece.root) l.size = arrangement->size;
            if (arrangement && piece.child >= 0 &&
                static_cast<std::size_t>(piece.child) < arrangement->positions.size())
                l.position = arrangement->positions[static_cast<std::size_t>(piece.child)];
            l.size = {l.size.x * scale, l.size.y * scale};
            if (!piece.root) l.position = {l.position.x * scale, l.position.y * scale};
            // Mirroring comes last and covers the children too, so the order inside the group
            // flips along with its corner.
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
    if (!stickPieces_.empty() && stickPieces_.front().hasLayout)
        LayOut(stickPieces_, GroupScale(stickPieces_.front().layout, width, height, asked), leftHanded,
               opacity, nullptr);
    if (buttonPieces_.empty() || !buttonPieces_.front().hasLayout) return;
    const gh::UILayout& authored = buttonPieces_.front().layout;
    float scale = GroupScale(authored, width, height, asked);
    const Arrangement* chosen = nullptr;
    for (const Arrangement& a : buttonArrangements) {
        gh::UILayout l = authored;
        l.size = a.size;
        // The strict comparison keeps the authored arrangement on a tie. GroupScale does not
        // exceed the larger of the asked size and the minimum, so once the authored one reaches
        // the asked size no other can replace it.
        if (const float s = GroupScale(l, width, height, asked); s > scale) {
            scale = s;
            chosen = &a;
        }
    }
    LayOut(buttonPieces_, scale, leftHanded, opacity, chosen);
}
