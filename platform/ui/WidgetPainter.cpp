/*
 * Turns a scene's UI items into draw list entries in one pass. Paint collects the items at the
 * asked screen size, finds the topmost one that hides all beneath it, then works out a look
 * (button state and offset) for each item and adds its image, bar and text with it. Looks are kept
 * by object in looks_ so that a child can start from its parent's, which is why the pass must run
 * parents first and must not skip covered items early. The Add methods apply the look's offset
 * before they size anything.
 */
#include "platform/ui/WidgetPainter.h"

#include <algorithm>
#include <optional>

#include "platform/ui/TouchWidgets.h"

namespace gh {
namespace {

Rect Moved(Rect r, Vec2 by) {
    r.x += by.x;
    r.y += by.y;
    return r;
}

Rect Grown(const Rect& r, float by) {
    // A negative amount shrinks: a 200 x 30 rectangle grown by -3 becomes 194 x 24, its corner 3
    // further in on both axes.
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

bool CoversScreen(const Rect& r, float width, float height) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= width && r.y + r.h >= height;
}

bool IsTouchControl(const Object& object) {
    // The walk up the parents makes anything placed on a control, such as a stick's knob, count as
    // part of it.
    for (const Object* o = &object; o; o = o->parent())
        if (o->GetComponent<TouchStick>() || o->GetComponent<TouchButton>()) return true;
    return false;
}

// The draw-item index from which items show: that of the last opaque plain image that covers the
// screen, or none.
std::optional<std::size_t> CoveringItem(const std::vector<UIDrawItem>& items, float width, float height) {
    // Runs from the front so that the topmost cover wins. The test comes before the decrement, so
    // the unsigned index stops at 0 and an empty list is never entered.
    for (std::size_t i = items.size(); i-- > 0;) {
        const UIDrawItem& item = items[i];
        const Image* image = item.image;
        // Passes over whatever could let something show through: round corners, a picture's own
        // alpha, a partly filled image, a button whose state changes its colour, a touch control's
        // disc.
        if (!image || item.button || image->rounded || image->color.a < 1 || image->picture ||
            dynamic_cast<const FillImage*>(image) || IsTouchControl(*item.object))
            continue;
        if (CoversScreen(item.rect, width, height)) return i;
    }
    return std::nullopt;
}

} // namespace

void WidgetPainter::Paint(UISystem& ui, float width, float height, TextMetrics& metrics, UIDrawList& out) {
    out.Clear();
    const float oldW = ui.screenWidth(), oldH = ui.screenHeight();
    ui.SetScreenSize(width, height);
    ui.CollectDrawItems(items_);
    // The size was borrowed for collecting only; the system gets its own back before anything is
    // painted.
    ui.SetScreenSize(oldW, oldH);
    const std::optional<std::size_t> cover = CoveringItem(items_, width, height);
    out.SetCoversScreen(cover.has_value());
    const std::size_t first = cover.value_or(0);
    // Keys are object pointers, so a look left from an earlier paint could otherwise reach an
    // unrelated object.
    looks_.clear();
    // Parents come first in the draw list, so each item's look is known before its children's;
    // covered items still pass theirs on.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const UIDrawItem& item = items_[i];
        const Look look = LookOf(item);
        looks_[item.object] = look;
        if (i < first || (!paintsTouchControls && IsTouchControl(*item.object))) continue;
        // One item may carry all three; this order puts the bar over its frame and the text over
        // both.
        if (item.image) AddImage(item, look, out);
        if (item.bar) AddBar(item, look, out);
        if (item.text) AddLabel(item, look, metrics, out);
    }
    layout_.EndFrame();
}

Color WidgetPainter::Styled(const Color& c, ButtonVisual visual) const {
    switch (visual) {
    case ButtonVisual::Normal:
        return c;
    case ButtonVisual::Hover:
        return Lighter(c, style.hoverLighten);
    case ButtonVisual::Pressed:
        return Darker(c, style.pressedDarken);
    case ButtonVisual::Disabled: {
        // The weights add up to 1, so white stays white. With the default style pure red has grey
        // 0.3 and ends at red 0.475, green and blue 0.225, its alpha times 0.55.
        const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        return WithAlpha(Lerp(c, {grey, grey, grey, 1}, style.disabledGrey), c.a * style.disabledAlpha);
    }
    }
    return c;
}

WidgetPainter::Look WidgetPainter::LookOf(const UIDrawItem& item) const {
    Look look;
    if (const Object* parent = item.object->parent()) {
        // Parents come first in the draw list, so their look is known: a label takes its button's.
        auto it = looks_.find(parent);
        // Copying the whole look lets offsets add up down the tree. A parent that has no item
        // leaves the default look.
        if (it != looks_.end()) look = it->second;
        if (const auto* stick = parent->GetComponent<TouchStick>()) {
            // A stick of radius 100 at scale 1 and travel 0.6, pushed halfway right, moves its
            // child 30 pixels. Up is positive in the deflection but negative on screen, hence the
            // minus below.
            const float reach = stick->radius * item.scale * style.stickTravel;
            look.offset.x += std::clamp(stick->deflection.x, -1.0f, 1.0f) * reach;
            look.offset.y -= std::clamp(stick->deflection.y, -1.0f, 1.0f) * reach;
        }
    }
    if (item.button) look.visual = item.visual;
    if (const auto* touch = item.object->GetComponent<TouchButton>(); touch && touch->held)
        look.visual = ButtonVisual::Pressed;
    // Tests the item's own state, not look.visual: a label on a pressed button has already
    // inherited the sink and must not sink twice.
    if (item.button && item.visual == ButtonVisual::Pressed) look.offset.y += style.pressedSink * item.scale;
    return look;
}

void WidgetPainter::AddImage(const UIDrawItem& item, const Look& look, UIDrawList& out) const {
    const Image& image = *item.image;
    Rect rect = Moved(item.rect, look.offset);
    if (const auto* fill = dynamic_cast<const FillImage*>(&image))
        rect = FilledRect(rect, fill->fillAmount(), fill->origin);
    const Color color = Styled(image.color, look.visual);
    if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    if (image.picture) {
        out.AddPicture({rect, image.picture, color});
        return;
    }
    const float s = item.scale;
    const bool disc = IsTouchControl(*item.object);
    // Half the shorter side is the limit. A corner radius of 14 at scale 2 asks for 28, but a
    // rectangle 40 high allows 20.
    float radius = 0;
    if (disc)
        radius = std::min(rect.w, rect.h) / 2;
    else if (image.rounded)
        radius = std::min({style.cornerRadius * s, rect.w / 2, rect.h / 2});
    PanelStyle panel{radius, color, color};
    if (image.gradient) {
        panel.top = Lighter(color, style.gradientLighten);
        panel.bottom = Darker(color, style.gradientDarken);
    }
    if (image.rounded && !disc) {
        panel.rim = WithAlpha(Lighter(color, style.rimLighten), style.rimAlpha * color.a);
        panel.rimWidth = style.rimWidth * s;
        panel.shadowDrop = style.shadowDrop * s;
        panel.shadowAlpha = style.shadowAlpha * color.a;
    }
    // Replaces the rim of a rounded image and gives one to a plain image too; the shadow stays as
    // set.
    if (item.focused) {
        panel.rim = style.focusRing;
        panel.rimWidth = style.focusRingWidth * s;
    }
    // Comes last, so a touch control keeps its own rim even when focused, and its colour, gradient
    // included, is laid over the dark base.
    if (disc) {
        panel.top = Over(panel.top, style.touchBase);
        panel.bottom = Over(panel.bottom, style.touchBase);
        panel.rim = style.touchRim;
        panel.rimWidth = style.touchRimWidth * s;
    }
    out.AddPanel(rect, panel);
}

void WidgetPainter::AddBar(const UIDrawItem& item, const Look& look, UIDrawList& out) const {
    const Bar& bar = *item.bar;
    const float s = item.scale;
    Rect track = Moved(item.rect, look.offset);
    if (item.image) track = Grown(track, -style.barInset * s); // inside its frame
    const Rect fill = FilledRect(track, bar.size(), bar.origin);
    if (fill.w <= 0 || fill.h <= 0) return;
    const Color color = Styled(bar.fillColor, look.visual);
    // Measured on the fill, not the track, so a nearly empty bar keeps valid corners: a fill 8
    // wide gets at most 4.
    const float radius =
        item.image && item.image->rounded ? std::min({style.barCornerRadius * s, fill.w / 2, fill.h / 2}) : 0;
    out.AddPanel(fill, {radius, Lighter(color, style.barLighten), Darker(color, style.barDarken)});
    // A sheen along the top reads as a glassy tube.
    const Color sheen{1, 1, 1, style.barSheenAlpha * color.a};
    // Set in by 2 * s on each side. A fill 3 wide at scale 1 would give -1; it is held at 0 and
    // AddPanel then drops the sheen.
    out.AddPanel({fill.x + 2 * s, fill.y + 2 * s, std::max(fill.w - 4 * s, 0.0f), fill.h * 0.3f},
                 {radius / 2, sheen, sheen});
}

void WidgetPainter::AddLabel(const UIDrawItem& item, const Look& look, TextMetrics& metrics,
                             UIDrawList& out) {
    const Text& label = *item.text;
    if (label.text().empty() || label.fontSize <= 0) return;
    const Rect rect = Moved(item.rect, look.offset);
    // Judged on the unscaled size, so a label keeps its weight on every screen size.
    const FontWeight weight = label.fontSize >= style.boldFrom ? FontWeight::Bold : FontWeight::Regular;
    const WrappedText& w =
        layout_.Wrap(label.text(), label.fontSize * item.scale, rect.w, rect.h, weight, metrics);
    // Hover and press recolour the button but not its label; only the disabled look reaches the
    // text.
    const Color color =
        Styled(label.color, look.visual == ButtonVisual::Disabled ? look.visual : ButtonVisual::Normal);
    float anchorX = 0.5f, x = rect.x + rect.w / 2;
    if (label.alignment == TextAlign::Left) {
        anchorX = 0;
        x = rect.x;
    } else if (label.alignment == TextAlign::Right) {
        anchorX = 1;
        x = rect.x + rect.w;
    }
    // Centres the block of lines: two lines of 20 in a height of 100 start 30 down. A block taller
    // than the rectangle would start above it.
    float y = rect.y + (rect.h - w.lineHeight * static_cast<float>(w.lines.size())) / 2;
    for (const std::string& line : w.lines) {
        out.AddText({line, x, y, w.pixels, color, anchorX, weight, TextShadow::Drop});
        y += w.lineHeight;
    }
}

} // namespace gh
