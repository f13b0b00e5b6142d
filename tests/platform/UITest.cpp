/*
 * Checks the UI layer through a small object tree built afresh in each test: widget values, layout
 * arithmetic, draw order, pointer and focus input, and the search for buttons by path. The fixture
 * owns an engine and a scene and records the engine's trace events, so a test can change a widget
 * and then read back what was reported. Input tests drive the scene's UISystem directly with
 * screen points, which line up with the layout numbers because the default canvas has scale 1 at
 * 1280x720. Draw order is read from CollectDrawItems, and hit tests and focus are checked against
 * the same kind of tree. State carries over from step to step inside a test, so the order of its
 * statements matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

namespace {

using gh::Button;
using gh::Canvas;
using gh::Object;
using gh::Rect;
using gh::UILayout;

// The engine is declared before the scene because the scene is built from it, and members are
// destroyed in reverse, so the engine also outlives the scene.
struct UITest : ::testing::Test {
    gh::Engine engine;
    gh::Scene scene{engine, engine, "UI"};
    std::vector<gh::TraceEvent> events;

    // The listener is added after the members exist, so `events` holds what is traced from here on
    // and nothing from the scene's own construction. It captures `this`, which ties it to this
    // fixture object.
    UITest() {
        engine.trace().AddListener([this](const gh::TraceEvent& e) { events.push_back(e); });
    }

    // Returns the object rather than the Canvas, since most callers go on to add children; the
    // component is fetched with GetComponent where its flags are needed.
    Object& MakeCanvas(const std::string& name, int sortOrder = 0) {
        Object& o = scene.CreateObject(name);
        o.AddComponent<Canvas>(sortOrder);
        return o;
    }
    // A button with a look, at `layout` inside `parent`.
    Button& MakeButton(Object& parent, const std::string& name, UILayout layout = {}) {
        // The Image gives the button something to draw, so it appears in the draw list. Callers
        // that test paths or listeners leave `layout` at its default because position plays no
        // part there.
        Object& o = parent.AddChild(name);
        o.AddComponent<gh::UIRect>(layout);
        o.AddComponent<gh::Image>();
        return o.AddComponent<Button>();
    }
    // "path field..." for every event of `kind`, in order.
    std::vector<std::string> Seen(const std::string& kind,
                                  const std::vector<std::string>& fields = {}) const {
        // Without fields a line is the bare path. With them, a space and the field's text follow
        // for each, so an empty text still leaves a trailing space: "HUD/timerText ".
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e.kind != kind) continue;
            std::string line = e.FieldText("path");
            for (const auto& f : fields)
                line.append(" ").append(e.FieldText(f));
            out.push_back(line);
        }
        return out;
    }
    static UILayout Box(float x, float y, float w, float h) {
        return UILayout::Anchored({0, 0}, {x, y}, {w, h}); // top-left corner at (x, y) on a 1280x720 canvas
    }
};

// ---- Widgets --------------------------------------------------------------------------------

TEST_F(UITest, FillAmountAndBarSizeStayWithinZeroToOne) {
    // NaN compares false with everything, so a clamp made of plain comparisons can let it through;
    // the table pins it to 0, while the infinities go to the nearer end.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    };
    // The expected values 0, 0.25 and 1 are exact in binary floating point, so the checks below
    // can use EXPECT_EQ without a tolerance.
    const Case cases[] = {{-0.5f, 0}, {0, 0},   {0.25f, 0.25f}, {1, 1},
                          {1.7f, 1},  {nan, 0}, {inf, 1},       {-inf, 0}};
    Object& o = scene.CreateObject("bars");
    auto& fill = o.AddComponent<gh::FillImage>();
    auto& bar = o.AddComponent<gh::Bar>();
    for (const Case& c : cases) {
        // Adds the input to the failure message, as the four checks below look alike for all eight
        // rows.
        SCOPED_TRACE(c.in);
        fill.SetFillAmount(c.in);
        bar.SetSize(c.in);
        EXPECT_EQ(fill.fillAmount(), c.out);
        EXPECT_EQ(bar.size(), c.out);
        // The constructors take a starting share too, so they have to hold it to the same range as
        // the setters.
        EXPECT_EQ(gh::FillImage(gh::Color{}, c.in).fillAmount(), c.out);
        EXPECT_EQ(gh::Bar(c.in).size(), c.out);
    }
    // Steps that overshoot land exactly on full, so "is it full" can compare with 1.
    fill.SetFillAmount(0.9f);
    // The steps run 0.97, then 1.04 held to 1, then 1.07 held to 1. Because each step starts from
    // the stored value, nothing above 1 builds up.
    for (int i = 0; i < 3; ++i)
        fill.SetFillAmount(fill.fillAmount() + 0.07f);
    EXPECT_EQ(fill.fillAmount(), 1.0f);
}

TEST_F(UITest, FilledRectGrowsFromItsOrigin) {
    // A quarter of 200 is 50. From the left the x stays at 100; from the right it becomes 100 +
    // 200 - 50 = 250, so the right edge stays at 300.
    const Rect full{100, 50, 200, 20};
    EXPECT_EQ(gh::FilledRect(full, 0.25f, gh::FillOrigin::Left), (Rect{100, 50, 50, 20}));
    EXPECT_EQ(gh::FilledRect(full, 0.25f, gh::FillOrigin::Right), (Rect{250, 50, 50, 20}));
    // Shares outside the range are held here as well: 3 gives back the whole rectangle and -1
    // gives no width. The x of the empty one is left unchecked.
    EXPECT_EQ(gh::FilledRect(full, 3, gh::FillOrigin::Left), full);
    EXPECT_EQ(gh::FilledRect(full, -1, gh::FillOrigin::Right).w, 0);
}

// Four SetText calls make two events: the first repeats the text given at construction and the
// third repeats the second. Clearing the text counts as a change like another.
TEST_F(UITest, TextIsTracedOnlyWhenItChanges) {
    Object& hud = MakeCanvas("HUD");
    auto& label = hud.AddChild("timerText").AddComponent<gh::Text>("100");
    label.SetText("100");
    label.SetText("99");
    label.SetText("99");
    label.SetText("");
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(Seen("text", {"text"}), (std::vector<std::string>{"HUD/timerText 99", "HUD/timerText "}));
}

TEST_F(UITest, CanvasEnabledFlagIsTracedOnChange) {
    Object& exitScreen = MakeCanvas("exitScreen");
    // The canvas starts enabled, which is why the first SetEnabled(false) is already a change and
    // the repeated one is not.
    auto& canvas = *exitScreen.GetComponent<Canvas>();
    canvas.SetEnabled(false);
    canvas.SetEnabled(false);
    canvas.SetEnabled(true);
    EXPECT_EQ(Seen("canvas", {"on"}), (std::vector<std::string>{"exitScreen false", "exitScreen true"}));
    EXPECT_TRUE(exitScreen.activeSelf()) << "the enabled flag is apart from the active flag";
}

TEST_F(UITest, ButtonPressesOnlyWhileInteractable) {
    Object& panel = MakeCanvas("failPannel");
    Button& button = MakeButton(panel, "gmRestart");
    // Each listener pushes its own number, so the vector shows both which ones ran and in what
    // order.
    std::vector<int> calls;
    button.AddListener([&] {
        calls.push_back(1);
        // Added during a press: runs from the next press on.
        if (calls.size() == 1) button.AddListener([&] { calls.push_back(3); });
    });
    // Registered after the first listener but before the one that it adds, hence the order 1, 2, 3
    // from the second press on.
    button.AddListener([&] { calls.push_back(2); });

    // The second call changes nothing and must leave no event; the "interactable" check at the end
    // expects one false and one true.
    button.SetInteractable(false);
    button.SetInteractable(false);
    button.Press();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Seen("press").empty());

    button.SetInteractable(true);
    // During this press the first listener sees a size of 1 and adds the third, which must not run
    // yet. On the next press the size is already 3 at that point, so no further listener is added.
    button.Press();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    button.Press();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2, 3}));
    EXPECT_EQ(Seen("interactable", {"on"}),
              (std::vector<std::string>{"failPannel/gmRestart false", "failPannel/gmRestart true"}));
    // Press was called three times, but the refused one leaves no event, so two remain.
    EXPECT_EQ(Seen("press"), (std::vector<std::string>{"failPannel/gmRestart", "failPannel/gmRestart"}));
}

// ---- Layout ---------------------------------------------------------------------------------

TEST_F(UITest, LayoutKeepsCornersAndCentreOnWideAndTallerScreens) {
    Object& canvas = MakeCanvas("mainCanvas");
    // Hands back the component itself, so the same tree can be measured again for each screen size
    // in the loop below.
    auto place = [&](const char* name, UILayout layout) -> gh::UIRect& {
        return canvas.AddChild(name).AddComponent<gh::UIRect>(layout);
    };
    auto& topLeft = place("topLeft", UILayout::Anchored({0, 0}, {20, 20}, {100, 50}));
    // With both anchors at 1 the offset is measured from the bottom right corner to the
    // rectangle's own. Its left edge is therefore 20 + 100 = 120 units from the right of the
    // screen and its top 20 + 50 = 70 from the bottom.
    auto& bottomRight = place("bottomRight", UILayout::Anchored({1, 1}, {-20, -20}, {100, 50}));
    auto& centre = place("centre", UILayout::Anchored({0.5f, 0.5f}, {0, 0}, {200, 100}));
    // The anchors span the parent's width, so -40 is added to that width instead of being a size
    // by itself. Centred, that leaves 20 units on either side: at 1920x1080 the bar is at x 30, y
    // 15 and is 1860 by 90.
    auto& topBar = place("topBar", UILayout{{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 60}});
    auto& panel = place("panel", UILayout::Stretch(100, 50, 100, 50));
    // Placed against the panel and not the screen. The panel ends 100 units from the right, so the
    // left edge is 100 + 10 + 80 = 190 from the screen's right, and the top is 50 + 10 + 40 = 100
    // from its bottom.
    auto& inPanel = panel.object().AddChild("ok").AddComponent<gh::UIRect>(
        UILayout::Anchored({1, 1}, {-10, -10}, {80, 40}));

    // The canvas itself covers the screen whatever its own layout says.
    auto& ownLayout = canvas.AddComponent<gh::UIRect>(Box(5, 5, 5, 5));
    struct Screen {
        float w, h;
    };
    // On the 16:9 screens matching the width or the height gives the same scale. 2400x1080 tells
    // them apart: 1.5 by height, 1.875 by width.
    for (Screen s : {Screen{1280, 720}, Screen{1920, 1080}, Screen{2400, 1080}, Screen{854, 480}}) {
        SCOPED_TRACE(std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)));
        const float k = s.h / 720; // matched to the height
        auto expectRect = [&](const gh::UIRect& r, Rect want) {
            // The screen size is an argument, so no window has to be resized. The tolerance allows
            // for float rounding in the scaled sums.
            Rect got = r.ComputeRect(s.w, s.h);
            EXPECT_NEAR(got.x, want.x, 1e-3f);
            EXPECT_NEAR(got.y, want.y, 1e-3f);
            EXPECT_NEAR(got.w, want.w, 1e-3f);
            EXPECT_NEAR(got.h, want.h, 1e-3f);
        };
        expectRect(topLeft, {20 * k, 20 * k, 100 * k, 50 * k});
        expectRect(bottomRight, {s.w - 120 * k, s.h - 70 * k, 100 * k, 50 * k});
        expectRect(centre, {s.w / 2 - 100 * k, s.h / 2 - 50 * k, 200 * k, 100 * k});
        expectRect(topBar, {20 * k, 10 * k, s.w - 40 * k, 60 * k});
        expectRect(panel, {100 * k, 50 * k, s.w - 200 * k, s.h - 100 * k});
        expectRect(inPanel, {s.w - 190 * k, s.h - 100 * k, 80 * k, 40 * k});
        EXPECT_EQ(ownLayout.ComputeRect(s.w, s.h), (Rect{0, 0, s.w, s.h}));
    }
}

TEST_F(UITest, CanvasScaleFollowsTheMatchedSide) {
    // The canvas stands alone, on no object: ScaleFor works from its own fields and the size
    // passed in. By default it follows the height, 1080 / 720 = 1.5.
    Canvas canvas;
    EXPECT_FLOAT_EQ(canvas.ScaleFor(2400, 1080), 1.5f);
    canvas.matchHeight = 0;
    EXPECT_FLOAT_EQ(canvas.ScaleFor(2400, 1080), 2400.0f / 1280);
    // Halfway between the two sides is the geometric mean, not the average: the square root of 1.5
    // * 1.875 is about 1.677, where the average would be 1.6875.
    canvas.matchHeight = 0.5f;
    EXPECT_FLOAT_EQ(canvas.ScaleFor(2400, 1080), std::sqrt(1.5f * 2400.0f / 1280));
    EXPECT_FLOAT_EQ(canvas.ScaleFor(0, 720), 1) << "a window with no area yet";
    // A reference of zero would mean a division by zero, so the scale falls back to 1 as it does
    // for a window without area.
    canvas.referenceResolution = {0, 0};
    EXPECT_FLOAT_EQ(canvas.ScaleFor(1920, 1080), 1);
}

TEST_F(UITest, ShrunkBelowNothingASizeIsZero) {
    // Taking 400 from both sides of 640 leaves -160, which becomes 0. The edges would have crossed
    // at 400 and 240, and the result sits midway between them, at 320.
    Rect r = UILayout::Stretch(400, 0, 400, 0).Place({0, 0, 640, 100}, 1);
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.x, 320) << "it collapses onto its pivot";
}

// ---- Drawing and hit testing ------------------------------------------------------------------

TEST_F(UITest, DrawListRunsCanvasesBySortOrderThenDepthFirst) {
    // This canvas is created first but has the higher sort order, so its button must come last in
    // the list.
    Object& top = MakeCanvas("top", 5);
    MakeButton(top, "a", Box(0, 0, 10, 10));
    Object& back = MakeCanvas("back", 0);
    Object& panel = back.AddChild("panel");
    panel.AddComponent<gh::Image>();
    panel.AddChild("label").AddComponent<gh::Text>("hi");
    back.AddChild("bar").AddComponent<gh::Bar>();
    // Its sort order falls between the other two, so if the disabled canvas were drawn its button
    // would show up in the middle of the list.
    Object& hidden = MakeCanvas("hidden", 1);
    MakeButton(hidden, "b");
    hidden.GetComponent<Canvas>()->SetEnabled(false);
    Object& nested = back.AddChild("nested");
    // A disabled canvas hides what is under it even when the canvas around it is enabled.
    nested.AddComponent<Canvas>().SetEnabled(false);
    nested.AddChild("inNested").AddComponent<gh::Image>();
    Object& off = back.AddChild("off");
    off.AddComponent<gh::Image>();
    off.SetActive(false);
    panel.AddChild("plain"); // nothing to draw

    std::vector<gh::UIDrawItem> items;
    scene.System<gh::UISystem>().CollectDrawItems(items);
    std::vector<std::string> order;
    order.reserve(items.size());
    for (const auto& item : items)
        order.push_back(item.object->Path());
    EXPECT_EQ(order, (std::vector<std::string>{"back/panel", "back/panel/label", "back/bar", "top/a"}));
    // CollectDrawItems was called without a screen size, and the rectangle it gives is the one
    // computed for 1280x720.
    EXPECT_EQ(items[3].rect, top.FindChild("a")->GetComponent<gh::UIRect>()->ComputeRect(1280, 720));
}

TEST_F(UITest, HitTestPicksTheTopmostShownButton) {
    auto& ui = scene.System<gh::UISystem>();
    Object& low = MakeCanvas("low", 0);
    Object& high = MakeCanvas("high", 1);
    // Overlaps `over` in the corner up to (100, 100), so (50, 50) tests the sort order and (150,
    // 150) reaches this one alone.
    Button& under = MakeButton(low, "under", Box(0, 0, 200, 200));
    Button& first = MakeButton(low, "first", Box(300, 0, 200, 200));
    Button& second = MakeButton(low, "second", Box(300, 0, 200, 200)); // a later sibling: on top
    Button& over = MakeButton(high, "over", Box(0, 0, 100, 100));
    Object& backdrop = low.AddChild("backdrop");
    backdrop.AddComponent<gh::UIRect>(Box(600, 0, 200, 200));
    backdrop.AddComponent<gh::Image>();
    // Its box is relative to the backdrop, so on screen it covers 600 to 650 across. The point
    // (610, 10) hits it, while (700, 100) finds just the backdrop's image.
    Button& onBackdrop = MakeButton(backdrop, "inside", Box(0, 0, 50, 50)); // a child: drawn above it
    Button& coveredByImage = MakeButton(low, "covered", Box(900, 0, 100, 100));
    Object& sheet = low.AddChild("sheet");
    sheet.AddComponent<gh::UIRect>(Box(900, 0, 100, 100));
    auto& sheetImage = sheet.AddComponent<gh::Image>();
    // The child image has no Button of its own; a hit on it is answered with the Button above it
    // in the tree. The backdrop has no such parent, so a hit there yields null.
    Object& labelled = MakeButton(low, "labelled", Box(0, 300, 200, 100)).object();
    labelled.AddChild("label").AddComponent<gh::Text>("Play");
    labelled.AddChild("icon").AddComponent<gh::Image>();

    EXPECT_EQ(ui.HitTest(50, 50), &over) << "a higher sort order is on top";
    EXPECT_EQ(ui.HitTest(150, 150), &under);
    EXPECT_EQ(ui.HitTest(350, 50), &second);
    EXPECT_EQ(ui.HitTest(610, 10), &onBackdrop);
    EXPECT_EQ(ui.HitTest(700, 100), nullptr) << "an image is no button";
    EXPECT_EQ(ui.HitTest(950, 50), nullptr) << "a blocking image hides the button beneath";
    // The flag is read at the time of the hit test, so the change shows at once and the button
    // beneath the sheet is found.
    sheetImage.blocksPointer = false;
    EXPECT_EQ(ui.HitTest(950, 50), &coveredByImage);
    EXPECT_EQ(ui.HitTest(50, 350), labelled.GetComponent<Button>()) << "the icon presses its button";
    EXPECT_EQ(ui.HitTest(1200, 700), nullptr);

    high.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(ui.HitTest(50, 50), &under) << "a disabled canvas is skipped";
    // Enabled again so that the next check has one cause alone: the inactive object and not the
    // disabled canvas.
    high.GetComponent<Canvas>()->SetEnabled(true);
    over.object().SetActive(false);
    EXPECT_EQ(ui.HitTest(50, 50), &under) << "an inactive object is skipped";
    second.object().SetActive(false);
    EXPECT_EQ(ui.HitTest(350, 50), &first);
    first.SetInteractable(false);
    EXPECT_EQ(ui.HitTest(350, 50), nullptr) << "a greyed-out button blocks what is beneath";
    // Switching off the canvas object hides its buttons too, although `under` itself is still
    // active and was hit a moment ago.
    low.SetActive(false);
    EXPECT_EQ(ui.HitTest(150, 150), nullptr);
}

// Panels on a stacking canvas: the one shown last is in front, draws over the others and its main
// button is the one that Enter would press.
TEST_F(UITest, TheLastPanelShownIsInFrontAndOffersItsMainButton) {
    auto& ui = scene.System<gh::UISystem>();
    Object& layer = MakeCanvas("Panels", 4);
    // From here the order of showing decides which child is in front, in place of the order among
    // siblings.
    layer.GetComponent<Canvas>()->stacksChildren = true;
    auto panel = [&](const char* name) -> Object& {
        Object& p = layer.AddChild(name);
        p.AddComponent<gh::UIRect>(UILayout::Stretch());
        p.AddComponent<gh::Image>(); // covers the screen, as a panel's shade does
        MakeButton(p, "quiet", Box(100, 300, 200, 80));
        MakeButton(p, "main", Box(500, 300, 200, 80)).isMain = true;
        // Panels start hidden, so that each later SetActive(true) is a real showing and sets the
        // panel's place in the stack.
        p.SetActive(false);
        return p;
    };
    Object& pause = panel("pausePannel");
    Object& fail = panel("failPannel"); // later in the hierarchy
    auto front = [&] {
        std::vector<gh::UIDrawItem> items;
        ui.CollectDrawItems(items);
        // The item drawn last belongs to the panel in front. Within a panel that is the "main"
        // button, its last child, so the parent's name is the panel's.
        return items.empty() ? std::string() : items.back().object->parent()->name();
    };
    auto mainOf = [](Object& p) { return p.FindChild("main")->GetComponent<Button>(); };

    EXPECT_EQ(ui.MainButton(), nullptr);
    // `fail` comes later in the hierarchy but is shown first. If sibling order still decided, it
    // would be in front and the next three checks would fail.
    fail.SetActive(true);
    pause.SetActive(true);
    EXPECT_EQ(front(), "pausePannel") << "shown last, drawn in front";
    EXPECT_EQ(ui.HitTest(600, 340), mainOf(pause));
    EXPECT_EQ(ui.MainButton(), mainOf(pause));
    pause.SetActive(false);
    EXPECT_EQ(ui.MainButton(), mainOf(fail));
    pause.SetActive(true);
    // `fail` is still active beneath `pause`, so it is hidden and shown again, and this second
    // showing brings it to the front.
    fail.SetActive(false);
    fail.SetActive(true);
    EXPECT_EQ(front(), "failPannel");
    EXPECT_EQ(ui.MainButton(), mainOf(fail));

    // A panel in front without a main button offers none of those it covers.
    Object& cover = layer.AddChild("cover");
    cover.AddComponent<gh::UIRect>(UILayout::Stretch());
    cover.AddComponent<gh::Image>();
    // Hidden and shown so that the cover counts as shown after `fail`.
    cover.SetActive(false);
    cover.SetActive(true);
    EXPECT_EQ(ui.MainButton(), nullptr);
    cover.SetActive(false);
    // `pause` is still active underneath with a usable main button, so the null result also shows
    // that the search does not fall through to the next panel.
    mainOf(fail)->SetInteractable(false);
    EXPECT_EQ(ui.MainButton(), nullptr) << "a greyed-out main button is not pressed";
}

// A layer over a scene the player must not touch: only its own buttons take pointers, the focus and
// the main button's keys, even where the scene's panel would be in front; a press by path and Back
// (which comes with the sampled input, over a replay the recorded one) still reach the scene's.
TEST_F(UITest, AnInputRootKeepsThePlayerToTheButtonsUnderIt) {
    auto& ui = scene.System<gh::UISystem>();
    Object& banner = MakeCanvas("Banner", 1);
    Button& pause = MakeButton(banner, "pause", Box(100, 600, 200, 80));
    // Both this button and `resume` are main buttons, and both `leave` and `resume` are Back
    // buttons. The result therefore depends on whether the input root is applied.
    pause.isMain = true;
    Button& leave = MakeButton(banner, "leave", Box(400, 600, 200, 80));
    leave.isBack = true;
    Object& panels = MakeCanvas("Panels", 4); // drawn above the banner
    Object& panel = panels.AddChild("pausePannel");
    panel.AddComponent<gh::UIRect>(UILayout::Stretch());
    panel.AddComponent<gh::Image>();
    Button& resume = MakeButton(panel, "resume", Box(700, 300, 200, 80));
    resume.isMain = true;
    resume.isBack = true;
    int resumed = 0, left = 0;
    resume.AddListener([&] { ++resumed; });
    leave.AddListener([&] { ++left; });

    EXPECT_EQ(ui.MainButton(), &resume);
    // Must be set before the probes below, whose calls run while the list is being built and not
    // inside the loop.
    ui.inputRoot = &banner;
    struct Probe {
        const char* what;
        Button* expected;
        Button* actual;
    };
    for (const Probe& p :
         {Probe{"the scene's button", nullptr, ui.HitTest(800, 340)},
          Probe{"the layer's own, beneath the scene's shade", &pause, ui.HitTest(200, 640)},
          Probe{"the main button", &pause, ui.MainButton()}, Probe{"the focus", &pause, ui.FocusedButton()}})
        EXPECT_EQ(p.actual, p.expected) << p.what;
    // The first step just makes the focus visible on `pause`; the second moves it right to
    // `leave`.
    ASSERT_TRUE(ui.MoveFocus({1, 0}));
    ASSERT_TRUE(ui.MoveFocus({1, 0}));
    EXPECT_EQ(ui.FocusedButton(), &leave) << "the focus steps within the layer alone";
    ui.PointerDown(gh::kMousePointer, 800, 340);
    ui.PointerUp(gh::kMousePointer, 800, 340);
    EXPECT_EQ(resumed, 0) << "a pointer on the scene's button pressed it";
    // Back does not go by the input root: it reaches `resume` in the panel in front, not the
    // layer's own `leave`.
    EXPECT_TRUE(ui.PressBack());
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(left, 0);
    // Finding a button by its path disregards the input root as well. The size is asserted first
    // because the next line indexes the result.
    const auto byPath = gh::FindPressableButtons(scene, "pausePannel/resume");
    ASSERT_EQ(byPath.size(), 1u);
    EXPECT_EQ(byPath[0], &resume);

    // Null lifts the restriction, and the point that gave nothing before finds the scene's button
    // again.
    ui.inputRoot = nullptr;
    EXPECT_EQ(ui.HitTest(800, 340), &resume);
}

// Keyboard and gamepad focus: it starts on the main button, moves to the nearest button that way,
// skips what a panel in front covers and, once its panel closes, goes back to the main button.
TEST_F(UITest, FocusStepsToTheNearestReachableButtonAndFallsBackToTheMain) {
    auto& ui = scene.System<gh::UISystem>();
    Object& menu = MakeCanvas("Menu", 0);
    Button& play = MakeButton(menu, "play", Box(540, 300, 200, 80));
    play.isMain = true;
    int presses = 0;
    play.AddListener([&] { ++presses; });
    // The side buttons are 10 units lower and higher than `play`, and `below` is 20 to the right,
    // so a step must accept neighbours that are not exactly in line.
    Button& left = MakeButton(menu, "left", Box(100, 310, 200, 80));
    Button& right = MakeButton(menu, "right", Box(980, 290, 200, 80));
    Button& below = MakeButton(menu, "below", Box(560, 500, 200, 80));
    // The draw list's flag is apart from FocusedButton(): a button can hold the focus while
    // nothing shows it.
    auto focusedFlag = [&](const Button& b) {
        std::vector<gh::UIDrawItem> items;
        ui.CollectDrawItems(items);
        return std::any_of(items.begin(), items.end(),
                           [&](const auto& i) { return i.button == &b && i.focused; });
    };

    EXPECT_EQ(ui.FocusedButton(), &play) << "the main button has it from the start";
    EXPECT_FALSE(focusedFlag(play)) << "but it is not drawn until the keys are used";
    EXPECT_TRUE(ui.MoveFocus({1, 0}));
    EXPECT_EQ(ui.FocusedButton(), &play) << "the first step shows where the focus is";
    EXPECT_TRUE(focusedFlag(play));
    struct Step {
        gh::Vec2 direction;
        const Button* to;
    };
    // The repeated step right finds nothing further that way and stays put. From `right`, a step
    // left takes `play`, 440 units away between centres, and not `left` at 880.
    for (const Step& s :
         {Step{{1, 0}, &right}, Step{{1, 0}, &right}, Step{{-1, 0}, &play}, Step{{-1, 0}, &left},
          Step{{1, 0}, &play}, Step{{0, 1}, &below}, Step{{0, -1}, &play}}) {
        ui.MoveFocus(s.direction);
        EXPECT_EQ(ui.FocusedButton(), s.to) << s.direction.x << "," << s.direction.y;
    }
    ASSERT_TRUE(ui.PressFocused());
    EXPECT_EQ(presses, 1);

    // A dialog in front: only its buttons are reached; when it closes the focus goes home.
    Object& dialog = MakeCanvas("Dialog", 10);
    dialog.AddComponent<gh::Image>(); // its shade covers the menu
    Button& stay = MakeButton(dialog, "stay", Box(700, 300, 200, 80));
    Button& quit = MakeButton(dialog, "quit", Box(300, 300, 200, 80));
    EXPECT_FALSE(ui.MoveFocus({0, 1})) << "no main button: nothing to step through";
    EXPECT_EQ(ui.FocusedButton(), nullptr);
    // The flag is read when asked for, so the dialog gains a focus at once without being shown
    // again.
    stay.isMain = true;
    EXPECT_EQ(ui.FocusedButton(), &stay);
    // The focus was already made visible in the menu and stays so across the dialog, so no step is
    // spent on showing it.
    ui.MoveFocus({-1, 0});
    EXPECT_EQ(ui.FocusedButton(), &quit) << "the focus is seen: the first step on the dialog moves it";
    ui.MoveFocus({1, 0});
    EXPECT_EQ(ui.FocusedButton(), &stay);
    ui.MoveFocus({0, 1});
    EXPECT_EQ(ui.FocusedButton(), &stay) << "nothing of the menu beneath is reached";
    dialog.SetActive(false);
    EXPECT_EQ(ui.FocusedButton(), &play);

    // The point (5, 5) lies on no button; going down anywhere is enough to hide the focus mark,
    // while `play` goes on holding the focus.
    ui.PointerDown(gh::kMousePointer, 5, 5);
    EXPECT_FALSE(focusedFlag(play)) << "a pointer puts the drawn focus away";
    // With its main button locked the menu has no focus at all; it does not pass to a neighbour
    // that could be pressed.
    play.SetInteractable(false);
    EXPECT_EQ(ui.FocusedButton(), nullptr);
    EXPECT_FALSE(ui.PressFocused());
}

TEST_F(UITest, PressFiresOnReleaseOverTheButtonItWentDownOn) {
    auto& ui = scene.System<gh::UISystem>();
    Object& canvas = MakeCanvas("menu");
    Button& a = MakeButton(canvas, "a", Box(0, 0, 100, 100));
    Button& b = MakeButton(canvas, "b", Box(200, 0, 100, 100));
    std::vector<std::string> pressed;
    a.AddListener([&] { pressed.push_back("a"); });
    b.AddListener([&] { pressed.push_back("b"); });
    constexpr gh::PointerId mouse = gh::kMousePointer;

    ui.PointerDown(mouse, 50, 50);
    EXPECT_TRUE(pressed.empty()) << "nothing happens on the way down";
    ui.PointerUp(mouse, 60, 60);
    EXPECT_EQ(pressed, (std::vector<std::string>{"a"}));

    // Down on `a` and up on `b` presses neither, and starting between the two at x 150 then ending
    // on `a` presses nothing, so the count stays at 1.
    ui.PointerDown(mouse, 50, 50);
    ui.PointerUp(mouse, 250, 50);
    ui.PointerDown(mouse, 150, 50);
    ui.PointerUp(mouse, 50, 50);
    EXPECT_EQ(pressed.size(), 1u) << "released over another button or started beside one";

    ui.PointerDown(mouse, 50, 50);
    ui.PointerMove(mouse, 500, 500);
    ui.PointerMove(mouse, 40, 40);
    ui.PointerUp(mouse, 40, 40);
    EXPECT_EQ(pressed.size(), 2u) << "moving off and back still presses";

    ui.PointerDown(mouse, 50, 50);
    // Locked between down and up: the button is checked again on release, not just when the press
    // starts.
    a.SetInteractable(false);
    ui.PointerUp(mouse, 50, 50);
    ui.PointerDown(mouse, 250, 50);
    // After a cancel the pointer holds no button, so the release that follows has nothing to
    // press.
    ui.PointerCancel(mouse);
    ui.PointerUp(mouse, 250, 50);
    EXPECT_EQ(pressed.size(), 2u) << "locked during the press, or cancelled";

    // Two fingers at once, each released on its own button.
    a.SetInteractable(true);
    ui.PointerDown(1, 50, 50);
    ui.PointerDown(2, 250, 50);
    // Released in the other order than they went down, so `b` is pressed before `a`; each pointer
    // id keeps its own button.
    ui.PointerUp(2, 250, 50);
    ui.PointerUp(1, 50, 50);
    // A second release of the same finger finds no press in progress and adds nothing.
    ui.PointerUp(1, 50, 50);
    EXPECT_EQ(pressed, (std::vector<std::string>{"a", "a", "b", "a"}));
}

TEST_F(UITest, PointerOnAButtonIsCapturedFromTheControls) {
    auto& ui = scene.System<gh::UISystem>();
    Object& canvas = MakeCanvas("cfpp");
    MakeButton(canvas, "pause", Box(0, 0, 100, 100));
    MakeButton(canvas, "locked", Box(200, 0, 100, 100)).SetInteractable(false);
    Object& stick = canvas.AddChild("stick");
    stick.AddComponent<gh::UIRect>(Box(0, 400, 200, 200));
    stick.AddComponent<gh::Image>();

    // The return value tells the caller whether the UI took the pointer, and Captures gives the
    // same answer until the release.
    EXPECT_TRUE(ui.PointerDown(1, 50, 50));
    EXPECT_TRUE(ui.PointerDown(2, 250, 50)) << "a greyed-out button still keeps the finger";
    EXPECT_FALSE(ui.PointerDown(3, 100, 500)) << "the stick's image is no button";
    EXPECT_TRUE(ui.Captures(1));
    EXPECT_TRUE(ui.Captures(2));
    EXPECT_FALSE(ui.Captures(3));
    // The finger is now over the stick, off its button, yet it must not begin to steer: it belongs
    // to the UI until it is lifted.
    ui.PointerMove(1, 100, 500);
    EXPECT_TRUE(ui.Captures(1)) << "captured until released, wherever it goes";
    ui.PointerUp(1, 100, 500);
    EXPECT_FALSE(ui.Captures(1));
    // An id that never went down is simply not captured.
    EXPECT_FALSE(ui.Captures(7));
}

TEST_F(UITest, DrawItemsCarryTheButtonLook) {
    auto& ui = scene.System<gh::UISystem>();
    Object& canvas = MakeCanvas("menu");
    Button& a = MakeButton(canvas, "a", Box(0, 0, 100, 100));
    Button& b = MakeButton(canvas, "b", Box(200, 0, 100, 100));
    MakeButton(canvas, "c", Box(400, 0, 100, 100)).SetInteractable(false);
    // One look per drawn item in draw order, so the lists below read as `a`, `b`, `c`.
    auto looks = [&] {
        std::vector<gh::UIDrawItem> items;
        ui.CollectDrawItems(items);
        std::vector<gh::ButtonVisual> out;
        out.reserve(items.size());
        for (const auto& item : items)
            out.push_back(item.visual);
        return out;
    };
    using V = gh::ButtonVisual;
    EXPECT_EQ(looks(), (std::vector<V>{V::Normal, V::Normal, V::Disabled}));
    ui.PointerMove(gh::kMousePointer, 250, 50);
    EXPECT_EQ(looks(), (std::vector<V>{V::Normal, V::Hover, V::Disabled}));
    // Going down on `a` also moves the pointer there, so `b` loses its hover in the same step.
    ui.PointerDown(gh::kMousePointer, 50, 50);
    EXPECT_EQ(looks(), (std::vector<V>{V::Pressed, V::Normal, V::Disabled}));
    ui.PointerMove(gh::kMousePointer, 250, 50);
    EXPECT_EQ(looks(), (std::vector<V>{V::Normal, V::Hover, V::Disabled})) << "pressed only while over it";
    ui.PointerMove(1, 50, 50);
    EXPECT_EQ(looks(), (std::vector<V>{V::Normal, V::Hover, V::Disabled})) << "a finger that is not down";
    // The hidden button drops out of the list. The mouse is still over `b`, but being disabled
    // outranks the hover.
    a.object().SetActive(false);
    b.SetInteractable(false);
    EXPECT_EQ(looks(), (std::vector<V>{V::Disabled, V::Disabled}));
}

// ---- Script presses ---------------------------------------------------------------------------

TEST_F(UITest, PressablePathsMatchWholeNamesFromTheEnd) {
    Object& battle = MakeCanvas("Battle");
    MakeButton(battle.AddChild("failPannel"), "gmRestart");
    MakeButton(battle.AddChild("pausePannel"), "gmRestart");
    // Ends in the letters "gmRestart" without being that name, so a plain comparison of string
    // endings would wrongly include it.
    MakeButton(battle, "mygmRestart");
    Object& skip = battle.AddChild("skipPannel");
    MakeButton(skip, "skipNo");
    MakeButton(battle.AddChild("successPannel"), "home").SetInteractable(false);
    Object& exitScreen = MakeCanvas("exitScreen");
    MakeButton(exitScreen, "noexit");
    Object& loose = scene.CreateObject("loose");
    loose.AddComponent<Button>(); // on no canvas: nobody could see it

    auto paths = [&](std::string_view suffix) {
        std::vector<std::string> out;
        for (Button* b : gh::FindPressableButtons(scene, suffix))
            out.push_back(b->object().Path());
        return out;
    };
    using Paths = std::vector<std::string>;
    // Several matches are all returned, here in the order in which their panels were added. A
    // longer suffix narrows them to one.
    EXPECT_EQ(paths("gmRestart"), (Paths{"Battle/failPannel/gmRestart", "Battle/pausePannel/gmRestart"}));
    EXPECT_EQ(paths("failPannel/gmRestart"), (Paths{"Battle/failPannel/gmRestart"}));
    EXPECT_EQ(paths("Pannel/gmRestart"), Paths{}) << "only at a '/' boundary";
    EXPECT_EQ(paths("Restart"), Paths{});
    EXPECT_EQ(paths("mygmRestart"), (Paths{"Battle/mygmRestart"}));
    EXPECT_EQ(paths("home"), Paths{}) << "not interactable";
    EXPECT_EQ(paths("loose"), Paths{});
    EXPECT_EQ(paths("skipNo"), (Paths{"Battle/skipPannel/skipNo"}));
    // The buttons themselves stay active and interactable in this step and the next; what rules
    // them out is a hidden parent or a disabled canvas above them.
    skip.SetActive(false);
    EXPECT_EQ(paths("skipNo"), Paths{}) << "its panel is hidden";
    EXPECT_EQ(paths("noexit"), (Paths{"exitScreen/noexit"}));
    exitScreen.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(paths("noexit"), Paths{}) << "its canvas is disabled";
}

} // namespace
