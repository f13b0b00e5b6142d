// How the widgets look: WidgetPainter turns a scene's UI (UISystem's draw items) into a resolved
// UIDrawList for a screen of a given size.
//
//   WidgetStyle   - the looks every widget shares: button states, rims, the focus ring, the touch
//                   controls' discs, bars, when a label is set in bold
//   WidgetPainter - Paint: the draw list of a scene's UI; the text layouts it keeps between frames
//
// Pictures are drawn as they are, tinted by their image's colour; other images honour their rounded
// and gradient hints (rounded ones get a rim and a soft drop shadow); fill images and bars show
// their share from their origin; text is wrapped to its rectangle and
// shrunk to fit it, with a soft shadow so that it reads over the fight. Buttons show their hover,
// pressed and disabled looks, and the look carries to the objects on them (a button's label).
// Touch controls are discs: a held touch button is drawn pressed, the stick's knob follows the
// finger; a scene watched rather than played (a replay) is painted without them. An opaque plain
// image over the whole screen hides what is beneath it, which is then left out of the list
// (UIDrawList::coversScreen).
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/ui/TextLayout.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIDrawList.h"

namespace gh {

/// Amounts are shares 0..1 towards white or black; sizes are reference pixels. A game gives the
/// painter its own look; these values stand for whatever it leaves as it is.
struct WidgetStyle {
    float hoverLighten = 0.16f;
    float pressedDarken = 0.22f;
    /// A disabled button: most of the way to grey, and partly see-through.
    float disabledGrey = 0.75f;
    float disabledAlpha = 0.55f;
    /// How far a pressed button sinks.
    float pressedSink = 2;
    float cornerRadius = 14;
    /// A gradient image runs from this much lighter at the top to this much darker at the bottom.
    float gradientLighten = 0.2f;
    float gradientDarken = 0.3f;
    /// A rounded image's rim: its colour lightened, at a share of its alpha.
    float rimLighten = 0.4f;
    float rimAlpha = 0.8f;
    float rimWidth = 1.5f;
    float shadowDrop = 4;
    float shadowAlpha = 0.3f;
    /// The keyboard's and the gamepad's focus: a bright ring that reads on every button colour.
    Color focusRing{1, 0.85f, 0.35f, 1};
    float focusRingWidth = 4;
    /// A touch control: a light ring on a dark base, so that it reads over a bright arena and a
    /// dark one alike; the stick's knob travels this share of the stick's radius.
    Color touchBase{0, 0, 0, 0.3f};
    Color touchRim{1, 1, 1, 0.45f};
    float touchRimWidth = 2;
    float stickTravel = 0.6f;
    /// A bar's fill sits this far inside its frame, as a glassy tube: a gradient with a sheen.
    float barInset = 3;
    float barCornerRadius = 10;
    float barLighten = 0.3f;
    float barDarken = 0.25f;
    float barSheenAlpha = 0.22f;
    /// Labels this large or larger are set in bold: titles, buttons, the banner.
    float boldFrom = 30;
};

class WidgetPainter {
  public:
    WidgetStyle style;
    /// Off, the touch controls are left out of the paint: nobody plays the scene it shows. Only the
    /// picture changes; the controls stay as they are in the scene.
    bool paintsTouchControls = true;

    /// Replaces `out` with the UI of `ui`'s scene laid out for a screen of `width` x `height`
    /// pixels (for this paint only), measuring text with `metrics`.
    void Paint(UISystem& ui, float width, float height, TextMetrics& metrics, UIDrawList& out);
    /// Lets go of the kept text layouts (the system is short of memory).
    void DropCaches() { layout_.Clear(); }
    const TextLayout& textLayout() const { return layout_; }

  private:
    struct Look {
        ButtonVisual visual = ButtonVisual::Normal;
        Vec2 offset;
    };
    Look LookOf(const UIDrawItem& item) const;
    Color Styled(const Color& c, ButtonVisual visual) const;
    void AddImage(const UIDrawItem& item, const Look& look, UIDrawList& out) const;
    void AddBar(const UIDrawItem& item, const Look& look, UIDrawList& out) const;
    void AddLabel(const UIDrawItem& item, const Look& look, TextMetrics& metrics, UIDrawList& out);

    TextLayout layout_;
    std::vector<UIDrawItem> items_;
    std::unordered_map<const Object*, Look> looks_;
};

} // namespace gh
