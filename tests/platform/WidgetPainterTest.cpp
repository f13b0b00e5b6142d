// The widgets' looks and the text layout, as the draw list says them: no GL context needed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/services/AdvertOverlay.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TouchWidgets.h"
#include "platform/ui/UI.h"
#include "platform/ui/WidgetPainter.h"

namespace {

using gh::Color;
using gh::Object;
using gh::PanelStyle;
using gh::Rect;
using gh::UIPanel;
using gh::UITextRun;

// Every glyph half as wide as the font is high, every line 1.25 times as high.
struct EvenMetrics final : gh::TextMetrics {
    // Counts the calls to Measure, which lets a test tell a layout that was computed from one that
    // was reused.
    int measured = 0;
    // At 20 pixels "Go" measures 20 by 25, and an empty text 0 by 0. The width counts bytes, which
    // equals glyphs for the ASCII texts used here.
    gh::Vec2 Measure(std::string_view text, float pixels, gh::FontWeight) override {
        ++measured;
        return {static_cast<float>(text.size()) * pixels * 0.5f, text.empty() ? 0 : pixels * 1.25f};
    }
};

// Blended colours are float results, so they are compared with a small tolerance instead of
// exactly.
bool Same(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
           std::abs(a.a - b.a) < 1e-5f;
}

// The order of the members matters: the scene is built from the engine, and `ui` and `canvas` are
// references taken from the scene.
struct WidgetLooks : ::testing::Test {
    gh::Engine engine;
    gh::Scene scene{engine, engine, "UI"};
    gh::UISystem& ui = scene.System<gh::UISystem>();
    Object& canvas = scene.CreateObject("Canvas");
    gh::WidgetPainter painter;
    EvenMetrics metrics;
    gh::UIDrawList list;

    WidgetLooks() { canvas.AddComponent<gh::Canvas>(); }

    // An object at (x, y) of `w` x `h` reference pixels on the 1280x720 canvas.
    Object& Widget(Object& parent, const char* name, float x, float y, float w, float h) {
        Object& o = parent.AddChild(name);
        o.AddComponent<gh::UIRect>(gh::UILayout::Anchored({0, 0}, {x, y}, {w, h}));
        return o;
    }
    // The returned list is the fixture's own and is replaced by the next Paint, so it shows one
    // frame at a time.
    const gh::UIDrawList& Paint(float width = 1280, float height = 720) {
        painter.Paint(ui, width, height, metrics, list);
        return list;
    }
    // Returns copies, so a test can keep one frame's panels while it paints the next. The order is
    // that of drawing, which the tests rely on when they index the result.
    std::vector<UIPanel> Panels() const {
        std::vector<UIPanel> out;
        for (const auto& e : list.entries())
            if (const auto* p = std::get_if<UIPanel>(&e)) out.push_back(*p);
        return out;
    }
    std::vector<UITextRun> Runs() const {
        std::vector<UITextRun> out;
        for (const auto& e : list.entries())
            if (const auto* r = std::get_if<UITextRun>(&e)) out.push_back(*r);
        return out;
    }
};

constexpr Color kButtonRed{0.8f, 0.2f, 0.1f, 1};
constexpr Color kLabelInk{0.9f, 0.9f, 0.9f, 1};

TEST_F(WidgetLooks, EachButtonStateHasItsLookAndItsLabelFollows) {
    // Expected looks come from a default style, which matches the one the painter starts with. In
    // the disabled row the gap between red and green shrinks from 0.6 to 0.15, so a quarter of the
    // colour remains, and the label takes the same 0.55 opacity as the fill.
    const gh::WidgetStyle style;
    struct Case {
        const char* state;
        std::function<void(gh::Button&)> make;
        Color fill;
        float sink;
        Color label;
        bool ring;
    } cases[] = {
        {"normal", [](gh::Button&) {}, kButtonRed, 0, kLabelInk, false},
        {"hovered", [&](gh::Button&) { ui.PointerMove(gh::kMousePointer, 150, 150); },
         gh::Lighter(kButtonRed, style.hoverLighten), 0, kLabelInk, false},
        {"pressed",
         [&](gh::Button&) {
             ui.PointerMove(gh::kMousePointer, 150, 150);
             ui.PointerDown(gh::kMousePointer, 150, 150);
         },
         gh::Darker(kButtonRed, style.pressedDarken), style.pressedSink, kLabelInk, false},
        {"disabled", [](gh::Button& b) { b.SetInteractable(false); },
         Color{0.47675f, 0.32675f, 0.30175f, 0.55f}, 0, Color{0.9f, 0.9f, 0.9f, 0.55f}, false},
        {"focused",
         [&](gh::Button&) {
             // The first step does not move the focus but makes it visible on the main button,
             // which is why `isMain` is set before this runs. Being the last row, its visible
             // focus cannot put a ring on another case.
             ui.MoveFocus({1, 0});
         },
         kButtonRed, 0, kLabelInk, true},
    };
    for (const Case& c : cases) {
        // Hides the widgets of earlier cases so that the panel counts below hold. The index is
        // tested before it is lowered, so an empty canvas is skipped without the unsigned value
        // wrapping round.
        for (std::size_t i = canvas.ChildCount(); i-- > 0;)
            canvas.Child(i)->SetActive(false);
        // Ends the press that the "pressed" case leaves open, so it does not carry over into the
        // next one.
        ui.PointerCancel(gh::kMousePointer);
        Object& o = Widget(canvas, c.state, 100, 100, 200, 100);
        o.AddComponent<gh::Image>(kButtonRed);
        auto& button = o.AddComponent<gh::Button>();
        button.isMain = true;
        Widget(o, "Label", 0, 0, 200, 100).AddComponent<gh::Text>("Go", 20, kLabelInk);
        // Runs once the button is in place, since the pointer at (150, 150) has to find it within
        // 100 to 300 by 100 to 200.
        c.make(button);
        Paint();
        const auto panels = Panels();
        const auto runs = Runs();
        ASSERT_EQ(panels.size(), 1u) << c.state;
        ASSERT_EQ(runs.size(), 1u) << c.state;
        EXPECT_TRUE(Same(panels[0].style.top, c.fill)) << c.state;
        EXPECT_FLOAT_EQ(panels[0].rect.y, 100 + c.sink) << c.state;
        EXPECT_TRUE(Same(runs[0].color, c.label)) << c.state;
        // One line of 20 pixel text is 25 high, so centred in 100 it starts 37.5 below the
        // button's top, at 137.5, plus the sink when pressed.
        EXPECT_FLOAT_EQ(runs[0].y, 100 + c.sink + (100 - 25) / 2.0f)
            << c.state << ": the label moves with it";
        // The ring is drawn as the panel's rim in the focus colour, so there is no extra panel to
        // count.
        EXPECT_EQ(Same(panels[0].style.rim, style.focusRing), c.ring) << c.state;
    }
}

TEST_F(WidgetLooks, ImagesShowTheirHintsAndTouchControlsAreDiscs) {
    const gh::WidgetStyle style;
    struct Case {
        const char* what;
        bool rounded, gradient, touch;
        float radius;
        bool rim, shadow, flat;
    } cases[] = {
        {"plain", false, false, false, 0, false, false, true},
        {"rounded", true, false, false, style.cornerRadius, true, true, false},
        {"gradient", false, true, false, 0, false, false, false},
        {"touch button", false, false, true, 40, true, false, false},
    };
    for (const Case& c : cases) {
        for (std::size_t i = canvas.ChildCount(); i-- > 0;)
            canvas.Child(i)->SetActive(false);
        // 120 by 80 makes the touch button's expected radius 40, half the shorter side, so its
        // ends are fully round.
        Object& o = Widget(canvas, c.what, 100, 100, 120, 80);
        auto& image = o.AddComponent<gh::Image>(kButtonRed);
        image.rounded = c.rounded;
        image.gradient = c.gradient;
        if (c.touch) o.AddComponent<gh::TouchButton>("Jump");
        Paint();
        const auto panels = Panels();
        ASSERT_EQ(panels.size(), 1u) << c.what;
        const PanelStyle& s = panels[0].style;
        EXPECT_FLOAT_EQ(s.radius, c.radius) << c.what;
        // A rim shows only with both a width and some opacity; either one at zero means no rim.
        EXPECT_EQ(s.rimWidth > 0 && s.rim.a > 0, c.rim) << c.what;
        EXPECT_EQ(s.shadowAlpha > 0, c.shadow) << c.what;
        EXPECT_EQ(s.flat(), c.flat) << c.what;
        if (c.gradient) {
            // The base colour lies between the two ends, so both shifts are checked against the
            // same red.
            EXPECT_GT(s.top.r, kButtonRed.r) << "lighter at the top";
            EXPECT_LT(s.bottom.r, kButtonRed.r) << "darker at the bottom";
        }
    }
}

TEST_F(WidgetLooks, APictureNobodyPlaysLeavesOutTheTouchControlsAndOnlyThem) {
    Widget(canvas, "Pause", 1100, 20, 120, 60).AddComponent<gh::Image>(kButtonRed);
    Object& stick = Widget(canvas, "Stick", 20, 480, 220, 220);
    stick.AddComponent<gh::Image>(kButtonRed);
    stick.AddComponent<gh::TouchStick>("Horizontal", "Vertical");
    // Has no touch component of its own. It disappears later because it is a child of the stick.
    Widget(stick, "Knob", 64, 64, 92, 92).AddComponent<gh::Image>(kLabelInk);
    Object& jump = Widget(canvas, "Jump", 1100, 560, 110, 110);
    jump.AddComponent<gh::Image>(kButtonRed);
    jump.AddComponent<gh::TouchButton>("Jump");
    auto& label = Widget(jump, "Label", 0, 0, 110, 110).AddComponent<gh::Text>("Jump");
    label.color = kLabelInk;

    Paint();
    EXPECT_EQ(Panels().size(), 4u) << "the pause button, the stick, its knob and the jump button";
    EXPECT_EQ(Runs().size(), 1u);

    painter.paintsTouchControls = false;
    Paint();
    const auto panels = Panels();
    ASSERT_EQ(panels.size(), 1u);
    // The jump button has the same x of 1100, so the y of 20 is what proves that the panel left is
    // the pause button.
    EXPECT_FLOAT_EQ(panels[0].rect.x, 1100);
    EXPECT_FLOAT_EQ(panels[0].rect.y, 20);
    EXPECT_TRUE(Runs().empty()) << "the touch button's label went with it";
    // Leaving the controls out is the painter's doing alone: the objects stay active, and setting
    // the flag back brings all four panels into the next frame.
    EXPECT_TRUE(stick.activeInHierarchy() && jump.activeInHierarchy()) << "the scene is as it was";

    painter.paintsTouchControls = true;
    Paint();
    EXPECT_EQ(Panels().size(), 4u);
}

TEST_F(WidgetLooks, AnOpaquePlainImageOverTheScreenLeavesOutWhatItCovers) {
    struct Case {
        const char* what;
        float alpha;
        bool rounded;
        bool covers;
        std::size_t entries;
    } cases[] = {
        {"opaque", 1, false, true, 1},
        {"see-through", 0.9f, false, false, 2},
        {"rounded", 1, true, false, 2},
    };
    for (const Case& c : cases) {
        for (std::size_t i = canvas.ChildCount(); i-- > 0;)
            canvas.Child(i)->SetActive(false);
        // Added before the cover, so it is drawn first and lies beneath it.
        Widget(canvas, "Below", 10, 10, 100, 100).AddComponent<gh::Image>(kButtonRed);
        auto& cover =
            Widget(canvas, "Cover", 0, 0, 1280, 720).AddComponent<gh::Image>(Color{0, 0, 0.3f, c.alpha});
        // Rounded corners let the widget beneath show through, so such an image cannot count as
        // covering, however opaque its colour.
        cover.rounded = c.rounded;
        Paint();
        EXPECT_EQ(list.coversScreen(), c.covers) << c.what;
        // When the cover hides the screen, what came before it is dropped and one entry is left;
        // otherwise both stay.
        EXPECT_EQ(list.entries().size(), c.entries) << c.what;
    }
}

TEST_F(WidgetLooks, BarsAndFillImagesShowTheirShareAndScaleWithTheScreen) {
    // The frame takes 3 units on each side, so 406 leaves 400 inside and a quarter of that is 100.
    // Filled from the right, the bar ends at 100 + 406 - 3 = 503.
    Object& health = Widget(canvas, "Health", 100, 100, 406, 46);
    health.AddComponent<gh::Image>(Color{0.1f, 0.1f, 0.1f, 1});
    health.AddComponent<gh::Bar>(0.25f, kButtonRed, gh::FillOrigin::Right);
    Widget(canvas, "Loading", 100, 300, 400, 20).AddComponent<gh::FillImage>(kButtonRed, 0.5f);
    // Twice the screen doubles the lengths, including the frame's 3 units.
    for (float scale : {1.0f, 2.0f}) {
        Paint(1280 * scale, 720 * scale);
        const auto panels = Panels();
        ASSERT_EQ(panels.size(), 4u) << "frame, fill, sheen, loading";
        const Rect& fill = panels[1].rect;
        EXPECT_FLOAT_EQ(fill.w, 100 * scale) << "a quarter of the frame's inside";
        EXPECT_FLOAT_EQ(fill.x + fill.w, (100 + 406 - 3) * scale) << "from the right";
        EXPECT_FLOAT_EQ(panels[3].rect.w, 200 * scale);
    }
}

TEST_F(WidgetLooks, LabelsAreSetInTheirRectangleByTheirAlignment) {
    struct Case {
        gh::TextAlign align;
        float x, anchorX;
    } cases[] = {
        {gh::TextAlign::Left, 100, 0}, {gh::TextAlign::Center, 300, 0.5f}, {gh::TextAlign::Right, 500, 1}};
    for (const Case& c : cases) {
        for (std::size_t i = canvas.ChildCount(); i-- > 0;)
            canvas.Child(i)->SetActive(false);
        // "one two" is 7 * 20 = 140 wide at 40 pixels and fits easily in 400, so the line break in
        // the text is what makes two runs.
        Widget(canvas, "Label", 100, 100, 400, 200)
            .AddComponent<gh::Text>("one two\nthree", 40, kLabelInk, c.align);
        Paint();
        const auto runs = Runs();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].text, "one two");
        EXPECT_EQ(runs[1].text, "three");
        EXPECT_FLOAT_EQ(runs[0].x, c.x);
        // `x` is a point in the rectangle and `anchorX` the share of the run that lies left of it:
        // 300 with 0.5 centres the line between 100 and 500.
        EXPECT_FLOAT_EQ(runs[0].anchorX, c.anchorX);
        // Two lines of 50 in a height of 200 leave 50 above, so the first line is at 150 and the
        // second at 200.
        EXPECT_FLOAT_EQ(runs[0].y, 100 + (200 - 2 * 50) / 2.0f) << "the block centred";
        EXPECT_FLOAT_EQ(runs[1].y, runs[0].y + 50);
        EXPECT_EQ(runs[0].weight, gh::FontWeight::Bold) << "40 pixels and up";
        EXPECT_EQ(runs[0].shadow, gh::TextShadow::Drop);
    }
}

TEST(TextLayout, WrapsAtSpacesAndShrinksUntilTheBlockFits) {
    // At 20 pixels a glyph is 10 wide and a line 25 high.
    struct Case {
        // The size falls by a tenth at a time: 20, 18, 16.2, 14.58, 13.122. In the height case 18
        // gives 45 for two lines, and 16.2 is accepted at 40.5 for a height of 40. The long word
        // is still about 72 wide in a box of 50 at 13.122, but a further step to 11.81 would pass
        // the floor of 12, so it stays too wide.
        const char* what;
        const char* text;
        float width, height;
        std::vector<std::string> lines;
        float pixels;
    } cases[] = {
        {"fits on a line", "one two", 100, 30, {"one two"}, 20},
        {"wraps at spaces", "one two three", 80, 80, {"one two", "three"}, 20},
        {"keeps its paragraphs", "one\ntwo", 100, 60, {"one", "two"}, 20},
        {"shrinks to fit the height", "one two three", 80, 40, {"one two", "three"}, 16.2f},
        {"a word wider than the box shrinks to 60% at most", "unbreakable", 50, 30, {"unbreakable"}, 13.122f},
        {"no text", "", 100, 30, {""}, 20},
    };
    for (const Case& c : cases) {
        // A fresh layout for each case, so that no result comes from what an earlier case left
        // cached.
        gh::TextLayout layout;
        EvenMetrics metrics;
        const gh::WrappedText& w =
            layout.Wrap(c.text, 20, c.width, c.height, gh::FontWeight::Regular, metrics);
        EXPECT_EQ(w.lines, c.lines) << c.what;
        EXPECT_NEAR(w.pixels, c.pixels, 0.01f) << c.what;
        // The line height follows the size after shrinking, not the 20 pixels asked for.
        EXPECT_FLOAT_EQ(w.lineHeight, w.pixels * 1.25f) << c.what;
    }
}

TEST(TextLayout, KeepsALayoutWhileItIsUsedAndLetsGoOfItWhenNot) {
    gh::TextLayout layout;
    EvenMetrics metrics;
    layout.Wrap("kept", 20, 100, 30, gh::FontWeight::Regular, metrics);
    layout.Wrap("dropped", 20, 100, 30, gh::FontWeight::Regular, metrics);
    // Taken after both texts are laid out, so a later rise can only come from laying one of them
    // out again.
    const int measured = metrics.measured;
    // Runs kEvictFrames + 2 frames, long enough for the unused text to pass the limit. "kept" is
    // asked for before each EndFrame, so it counts as used in that frame.
    for (int frame = 0; frame <= gh::TextLayout::kEvictFrames + 1; ++frame) {
        layout.Wrap("kept", 20, 100, 30, gh::FontWeight::Regular, metrics);
        layout.EndFrame();
    }
    EXPECT_EQ(metrics.measured, measured) << "laid out once";
    EXPECT_EQ(layout.cached(), 1u) << "the unused one let go";
    layout.Wrap("kept", 20, 100, 30, gh::FontWeight::Bold, metrics);
    EXPECT_GT(metrics.measured, measured) << "another weight is another layout";
}

TEST_F(WidgetLooks, APictureIsDrawnAsItIsTintedAndNeverHidesWhatIsBeneathIt) {
    // The picture's one pixel has an alpha of 0, so it would hide nothing beneath it.
    const auto picture = std::make_shared<const gh::Picture>([] {
        return gh::RgbaImage{1, 1, {1, 2, 3, 0}};
    });
    Widget(canvas, "Behind", 100, 100, 200, 100).AddComponent<gh::Image>(kButtonRed);
    // Opaque and over the whole screen, as a plain image that hides the screens beneath would be:
    // a picture may be see-through anywhere.
    Object& o = Widget(canvas, "Wordmark", 0, 0, 1280, 720);
    auto& image = o.AddComponent<gh::Image>(Color{1, 1, 1, 1});
    image.rounded = true; // looks for a panel, not for a picture
    image.picture = picture;
    Paint();
    EXPECT_FALSE(list.coversScreen());
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<UIPanel>(list.entries()[0])) << "what is beneath still drawn";
    const auto* drawn = std::get_if<gh::UIPicture>(&list.entries()[1]);
    // Stops the test here if the second entry is not a picture, because the following checks read
    // through the pointer.
    ASSERT_NE(drawn, nullptr);
    // Compares the shared pointers, so the list must refer to this same picture and not to a copy.
    EXPECT_EQ(drawn->picture, picture);
    EXPECT_EQ(drawn->rect, (Rect{0, 0, 1280, 720}));
    EXPECT_TRUE(Same(drawn->tint, Color{1, 1, 1, 1}));
    image.color = {1, 1, 1, 0};
    Paint();
    // The entry left is the panel behind; the picture adds none once its tint has no opacity.
    EXPECT_EQ(list.entries().size(), 1u) << "a wholly see-through tint shows nothing";
}

TEST_F(WidgetLooks, TheAdvertCardIsLaidOverTheScreenOnlyWhileAnAdvertCovers) {
    gh::AdvertService& ads = engine.adverts();
    // Nothing has been painted into the list yet, so an empty list afterwards shows that the call
    // itself added nothing.
    gh::AddAdvertCard(ads, 1280, 720, metrics, list);
    EXPECT_TRUE(list.entries().empty()) << "no advert";
    ads.autoNetwork().showSplash(std::nullopt);
    // Asserted because the overlay is dereferenced further down, which needs an advert that is
    // covering.
    ASSERT_TRUE(ads.covering());
    gh::AddAdvertCard(ads, 1280, 720, metrics, list);
    ASSERT_FALSE(list.entries().empty());
    // The first entry added is the panel over the whole screen, so the card's texts, which come
    // later, are drawn on top of it. std::get throws if the entry is of another type.
    const auto& cover = std::get<UIPanel>(list.entries().front());
    EXPECT_FLOAT_EQ(cover.rect.w, 1280);
    EXPECT_FLOAT_EQ(cover.rect.h, 720);
    // The expected texts come from the same description that the card is made from, so a change of
    // wording does not break the test.
    const gh::AdvertOverlayText text = gh::DescribeAdvertOverlay(*ads.overlay());
    const auto runs = Runs();
    EXPECT_TRUE(
        std::any_of(runs.begin(), runs.end(), [&](const UITextRun& r) { return r.text == text.headline; }));
    EXPECT_TRUE(
        std::any_of(runs.begin(), runs.end(), [&](const UITextRun& r) { return r.text == text.closeLabel; }));
}

} // namespace
