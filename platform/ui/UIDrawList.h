// The UI as it is to be drawn: resolved panels and lines of text, back to front, in screen pixels,
// with every look already decided (final colours, corner radii, rims, focus rings, drop shadows;
// text wrapped and fitted, one run a line). A renderer draws it as it stands.
//
//   FontWeight, TextShadow - how a run of text is set
//   PanelStyle             - a panel's fill, corners, rim and drop shadow
//   Over, Tinted...        - one colour laid over another, as blending lays them; tints
//   UIPanel, UITextRun, UIPicture - the three kinds of entry
//   UIDrawList             - the entries in order, and whether they cover the whole screen
//   TextMetrics            - measures a line of text (the renderer's fonts), for laying text out
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace gh {

enum class FontWeight { Regular, Bold };
/// A drop shadow falls below and a little right of the text, so that it reads over the fight.
enum class TextShadow { None, Drop };

/// `top` laid over `under`, as blending lays them (colours not premultiplied).
Color Over(const Color& top, const Color& under);
Color WithAlpha(Color c, float alpha);
/// `c` towards `to` by t in 0..1, as opaque as it was.
Color Tinted(const Color& c, const Color& to, float t);
/// Towards white, or black, by t in 0..1.
Color Lighter(const Color& c, float t);
Color Darker(const Color& c, float t);

/// A panel's look: its fill, with round corners and a gradient, the rim round it and the shadow
/// dropped below it. Sizes in pixels.
struct PanelStyle {
    float radius = 0;
    Color top{1, 1, 1, 1}, bottom{1, 1, 1, 1};
    Color rim{0, 0, 0, 0};
    /// How far the rim reaches out from the fill; 0 for none.
    float rimWidth = 0;
    /// How far down the shadow falls, and how dark it is (0 for none).
    float shadowDrop = 0;
    float shadowAlpha = 0;

    /// One colour, square corners, nothing round it.
    bool flat() const;
};

struct UIPanel {
    Rect rect;
    PanelStyle style;
};

/// One line of text. `y` is the top of the line and `x` the point `anchorX` of the way along it
/// (0 its left end, 0.5 its centre, 1 its right end); `pixels` the font's pixel height.
struct UITextRun {
    std::string text;
    float x = 0, y = 0;
    float pixels = 0;
    Color color;
    float anchorX = 0;
    FontWeight weight = FontWeight::Regular;
    TextShadow shadow = TextShadow::None;
};

class Picture;

/// A picture stretched over `rect`, tinted.
struct UIPicture {
    Rect rect;
    std::shared_ptr<const Picture> picture;
    Color tint{1, 1, 1, 1};
};

using UIDrawEntry = std::variant<UIPanel, UITextRun, UIPicture>;

class UIDrawList {
  public:
    void Clear();
    /// Panels of no size, or with nothing to see, are left out.
    void AddPanel(const Rect& rect, const PanelStyle& style);
    void AddText(UITextRun run);
    /// Pictures of no size, and wholly see-through tints, are left out.
    void AddPicture(UIPicture picture);

    const std::vector<UIDrawEntry>& entries() const { return entries_; }
    /// An opaque layer in the list covers the whole screen, so nothing beneath the list shows
    /// (the world need not be drawn); what the layer covered is left out of the list.
    bool coversScreen() const { return coversScreen_; }
    void SetCoversScreen(bool covers) { coversScreen_ = covers; }

  private:
    std::vector<UIDrawEntry> entries_;
    bool coversScreen_ = false;
};

/// Measures text as it will be drawn.
class TextMetrics {
  public:
    /// Width and height in pixels of one line of `text` at a font of `pixels` pixel height.
    virtual Vec2 Measure(std::string_view text, float pixels, FontWeight weight) = 0;

  protected:
    ~TextMetrics() = default;
};

} // namespace gh
