/*
 * Mixes colours and gathers the entries of a draw list, dropping on the way in those that could
 * not show. The Add methods append, so the order of calls is the order of painting. Clear also
 * resets the whole-screen flag, so a caller sets that flag after clearing.
 */
#include "platform/ui/UIDrawList.h"

namespace gh {

Color Over(const Color& top, const Color& under) {
    const float a = top.a + under.a * (1 - top.a);
    // Two wholly see-through colours would divide by zero below. Half-opaque white over opaque
    // black gives a = 0.5 + 1 * 0.5 = 1 and channels of 0.5.
    if (a <= 0) return top;
    auto channel = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b), a};
}

Color WithAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

Color Tinted(const Color& c, const Color& to, float t) {
    return WithAlpha(Lerp(c, to, t), c.a);
}

Color Lighter(const Color& c, float t) {
    return Tinted(c, {1, 1, 1, 1}, t);
}

Color Darker(const Color& c, float t) {
    return Tinted(c, {0, 0, 0, 1}, t);
}

bool PanelStyle::flat() const {
    auto same = [](const Color& a, const Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    return radius <= 0 && same(top, bottom) && (rimWidth <= 0 || rim.a <= 0) && shadowAlpha <= 0;
}

void UIDrawList::Clear() {
    entries_.clear();
    coversScreen_ = false;
}

void UIDrawList::AddPanel(const Rect& rect, const PanelStyle& style) {
    const bool rim = style.rimWidth > 0 && style.rim.a > 0, shadow = style.shadowAlpha > 0;
    // A see-through fill alone does not drop a panel: its rim or shadow may still show.
    if (rect.w <= 0 || rect.h <= 0 || (style.top.a <= 0 && style.bottom.a <= 0 && !rim && !shadow)) return;
    entries_.emplace_back(UIPanel{rect, style});
}

void UIDrawList::AddText(UITextRun run) {
    if (run.text.empty() || run.pixels <= 0 || run.color.a <= 0) return;
    entries_.emplace_back(std::move(run));
}

void UIDrawList::AddPicture(UIPicture picture) {
    if (!picture.picture || picture.rect.w <= 0 || picture.rect.h <= 0 || picture.tint.a <= 0) return;
    entries_.emplace_back(std::move(picture));
}

} // namespace gh
