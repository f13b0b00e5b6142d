// Screen-space UI: layout, widgets, pointer input and the draw order.
//
//   UILayout / UIRect - where an object sits inside its parent's rectangle (anchors, pivot,
//                       offsets in reference pixels)
//   Canvas            - the root of a screen layer: enabled flag, sort order, reference resolution;
//                       optionally a stack of panels, the one shown last in front
//   Text              - a label: text, font size, colour, alignment
//   Image, FillImage  - a coloured rectangle (look hints for the renderer) or a picture; one that
//                       fills partly
//   Bar               - a bar whose size 0..1 shows a share (the health bars)
//   Button            - interactable flag, press handlers, Press(); a panel's main button
//   UISystem          - per scene: hit testing, mouse and touch pointers, the draw list, the main
//                       button of the panel in front
//   FindPressableButtons - the buttons a script's `press PATH` may mean
//
// Coordinates: pixels with the origin at the top-left of the screen and y growing downwards;
// anchors and pivots use the same orientation, (0,0) the top-left and (1,1) the bottom-right of
// the parent. Layout sizes are reference pixels that the canvas scales to the screen.
//
// What is visible: an object is shown when it is active in the hierarchy and sits under a
// canvas whose flag is enabled (a nested canvas that is disabled hides its subtree too). A
// canvas's enabled flag is independent of its object's active flag: both must be on.
//
// Traced: "canvas" {path, on} when a canvas's enabled flag changes, "text" {path, text} when a
// label's text changes, "interactable" {path, on} when a button's flag changes, "press" {path}
// when a button is pressed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/image/Png.h"

namespace gh {

class UIRect;
class Canvas;
class Image;
class Bar;
class Text;
class Button;

/// The UI components of one object, each the first of its kind (switched on or not).
struct UIParts {
    const UIRect* rect = nullptr;
    const Canvas* canvas = nullptr;
    const Image* image = nullptr;
    const Bar* bar = nullptr;
    const Text* text = nullptr;
    const Button* button = nullptr;

    /// Gathers them in one pass over the object's components.
    static UIParts Of(const Object& object);
};

/// The base of the UI components: the per-frame walk finds them with one type query per
/// component instead of one per kind.
class UIElement : public Component {
  public:
    /// Fills this component's slot of `parts` unless an earlier component took it.
    virtual void AddTo(UIParts& parts) const = 0;

  protected:
    template <class T> static void Claim(const T*& slot, const T* self) {
        if (!slot) slot = self;
    }
};

// ---- Layout ---------------------------------------------------------------------------------

/// A rectangle relative to its parent's. The anchors mark a region of the parent (fractions
/// 0..1); `size` is added to that region's size and `position` moves the pivot away from the
/// anchored point, both in reference pixels. Equal anchors give a fixed-size box pinned to
/// that point of the parent; anchors 0 and 1 stretch with the parent.
struct UILayout {
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    /// The point of this rectangle (fractions of its own size) that `position` places.
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size;

    /// A box of `size` whose point `anchor` sits at the parent's point `anchor`, moved by `position`.
    static UILayout Anchored(Vec2 anchor, Vec2 position, Vec2 size);
    /// Fills the parent, less the given margins (reference pixels).
    static UILayout Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

    /// The rectangle inside `parent` (pixels) at `scale` screen pixels per reference pixel.
    /// A size that would be negative is 0.
    Rect Place(const Rect& parent, float scale) const;
};

/// An object's layout. An object without one fills its parent's rectangle (the default layout).
class UIRect final : public UIElement {
  public:
    explicit UIRect(UILayout l = {}) : layout(l) {}
    void AddTo(UIParts& parts) const override { Claim(parts.rect, this); }

    UILayout layout;

    /// This object's rectangle in pixels on a screen of that size in pixels: a root canvas
    /// covers the screen and every object below lays out inside its parent.
    Rect ComputeRect(float screenW, float screenH) const;
    /// Rises each time an object comes into view (process-wide); 0 for one shown since it was made.
    std::uint64_t shownOrder() const { return shownOrder_; }
    /// Starts the count of shown objects again, as a new process does.
    static void ResetShownCount() { shownCount_ = 0; }
    /// The count as it stands, and putting it back (another game run in the same process).
    static std::uint64_t shownCount() { return shownCount_; }
    static void SetShownCount(std::uint64_t count) { shownCount_ = count; }

  protected:
    void OnActivationChanged(bool activeInHierarchy) override;

  private:
    static inline std::uint64_t shownCount_ = 0; // main thread only, like all of the UI
    std::uint64_t shownOrder_ = 0;
};

// ---- Widgets --------------------------------------------------------------------------------

/// A screen layer. Its own rectangle is the whole screen; its children lay out in reference
/// pixels scaled from `referenceResolution`. The enabled flag (Component::SetEnabled) shows
/// and hides it apart from its object's active flag.
class Canvas final : public UIElement {
  public:
    explicit Canvas(int order = 0) : sortOrder(order) {}
    void AddTo(UIParts& parts) const override { Claim(parts.canvas, this); }

    /// Higher draws on top; canvases of equal order stack in scene order.
    int sortOrder = 0;
    Vec2 referenceResolution{1280, 720};
    /// 1 scales with the screen's height, 0 with its width; values between blend the two.
    float matchHeight = 1;
    /// Scales so that the whole reference resolution fits the screen instead (by the height on a
    /// wide screen, by the width on a narrow one): a layout of fixed size in the middle is never cut.
    bool fitsScreen = false;
    /// Its children are panels that stack as they are shown: each draws in front of (and takes
    /// pointers before) the ones shown before it, whatever their order in the hierarchy.
    bool stacksChildren = false;

    /// Screen pixels per reference pixel on a screen of that size in pixels.
    float ScaleFor(float screenW, float screenH) const;

  protected:
    void OnEnabledChanged() override;
};

enum class TextAlign { Left, Center, Right };

/// A text label, centred vertically in its rectangle.
class Text final : public UIElement {
  public:
    explicit Text(std::string initial = {}, float size = 28, Color colour = {},
                  TextAlign align = TextAlign::Center)
        : fontSize(size), color(colour), alignment(align), text_(std::move(initial)) {}
    void AddTo(UIParts& parts) const override { Claim(parts.text, this); }

    const std::string& text() const { return text_; }
    /// Sets the text; traced as "text" only when it differs from the current one.
    void SetText(std::string value);

    /// Font pixel height in reference pixels.
    float fontSize = 28;
    Color color;
    TextAlign alignment = TextAlign::Center;

  private:
    std::string text_;
};

/// The pixels of an image's picture, drawn by `draw` the first time they are asked for (by the
/// renderer, when the picture is first shown): a screen that is never drawn, as in a headless run,
/// never pays for them. Safe to ask from any thread.
class Picture {
  public:
    explicit Picture(std::function<RgbaImage()> draw) : draw_(std::move(draw)) {}
    const RgbaImage& pixels() const;

  private:
    std::function<RgbaImage()> draw_;
    mutable std::once_flag drawn_;
    mutable RgbaImage image_;
};
/// A coloured rectangle, or a picture.
class Image : public UIElement {
  public:
    explicit Image(Color colour = {}) : color(colour) {}
    void AddTo(UIParts& parts) const override { Claim(parts.image, this); }

    /// Alpha 0 makes it invisible while it still takes up its place (the rating stars).
    Color color;
    /// Looks for the renderer: rounded corners, a gradient from the top down.
    bool rounded = false;
    bool gradient = false;
    /// Keeps pointers from reaching buttons drawn beneath it (panel backgrounds).
    bool blocksPointer = true;
    /// A picture drawn over the rectangle instead of the colour, which tints it (white shows it as
    /// it is); its see-through pixels show what is beneath. Shared, so that screens built again
    /// keep the one picture (and the renderer its one texture).
    std::shared_ptr<const Picture> picture;
};

/// Which edge a partial fill grows from.
enum class FillOrigin { Left, Right };

/// The part of `full` that a fill of `amount` (0..1) covers, growing from `origin`.
Rect FilledRect(const Rect& full, float amount, FillOrigin origin);

/// An image drawn only up to its fill amount, horizontally (the loading bars).
class FillImage final : public Image {
  public:
    explicit FillImage(Color colour = {}, float amount = 1, FillOrigin from = FillOrigin::Left);

    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; a value that is not a number counts as 0.
    void SetFillAmount(float amount);
    FillOrigin origin = FillOrigin::Left;

  private:
    float fillAmount_ = 1;
};

/// A bar whose filled share is its size (a health bar). Its background, if any, is an Image on
/// the same object.
class Bar final : public UIElement {
  public:
    explicit Bar(float initial = 1, Color fill = {}, FillOrigin from = FillOrigin::Left);
    void AddTo(UIParts& parts) const override { Claim(parts.bar, this); }

    float size() const { return size_; }
    /// Clamped to 0..1; a value that is not a number counts as 0.
    void SetSize(float value);
    Color fillColor;
    FillOrigin origin = FillOrigin::Left;

  private:
    float size_ = 1;
};

/// How the renderer should show a button.
enum class ButtonVisual { Normal, Hover, Pressed, Disabled };

/// A pressable area: its object's rectangle (usually with an Image for its look).
class Button final : public UIElement {
  public:
    explicit Button(bool on = true) : interactable_(on) {}
    void AddTo(UIParts& parts) const override { Claim(parts.button, this); }

    bool interactable() const { return interactable_; }
    /// Traced as "interactable" when the flag changes; a non-interactable button ignores presses.
    void SetInteractable(bool on);
    /// Handlers run in the order added, on every press.
    void AddListener(std::function<void()> handler);
    /// The main button of its panel: what Enter, Space and a gamepad's A press while the panel is
    /// in front (UISystem::MainButton).
    bool isMain = false;
    /// The button that closes its dialog: what Back (Escape, the phone's back button) presses while
    /// the dialog is in front (UISystem::PressBack).
    bool isBack = false;
    /// When interactable: traces "press", then calls the handlers. Otherwise does nothing.
    void Press();
    /// Interactable, switched on and shown (see the top of this file): a player could press it.
    bool IsPressable() const;

  private:
    bool interactable_ = true;
    std::vector<std::function<void()>> listeners_;
};

/// Active in the hierarchy and under a canvas, with every canvas on the way up enabled.
bool IsShownOnCanvas(const Object& object);

// ---- Pointers, hit testing and drawing --------------------------------------------------------

/// A pointer: the mouse, or a touch finger by the platform's finger id.
using PointerId = std::int64_t;
inline constexpr PointerId kMousePointer = -1;

/// One visible object with something to draw, in draw order (back to front). Draw the image,
/// then the bar, then the text. Its pointers hold until the end of the frame (destructions).
struct UIDrawItem {
    const Object* object = nullptr;
    Rect rect;
    /// Screen pixels per reference pixel (font sizes, corner radii).
    float scale = 1;
    const Image* image = nullptr; // a FillImage too: draw FilledRect of it
    const Bar* bar = nullptr;
    const Text* text = nullptr;
    const Button* button = nullptr;
    ButtonVisual visual = ButtonVisual::Normal;
    /// The button has the keyboard and gamepad focus, and the focus is to be seen.
    bool focused = false;
};

/// The scene's UI service: `scene.System<UISystem>()`. The window loop feeds it pointer events
/// in screen pixels and the screen size; the renderer reads the draw list.
class UISystem final : public SceneSystem {
  public:
    explicit UISystem(Scene& scene) : scene_(scene) {}

    /// The screen in pixels (the reference 1280x720 until told otherwise).
    void SetScreenSize(float width, float height);
    float screenWidth() const { return screenW_; }
    float screenHeight() const { return screenH_; }

    /// Everything visible, back to front: canvases by sort order, then each one's objects depth
    /// first (a later sibling above an earlier one). Replaces the contents of `out`.
    void CollectDrawItems(std::vector<UIDrawItem>& out) const;
    /// The interactable button a pointer at (x, y) would press, or nullptr: the topmost button
    /// or blocking image there decides (a press on a label or icon goes to the button below it
    /// in the hierarchy).
    Button* HitTest(float x, float y) const;

    /// The main button (Button::isMain) of the panel in front: the pressable one drawn topmost that
    /// nothing drawn above it covers. nullptr when there is none.
    Button* MainButton() const;

    /// The keyboard and gamepad focus: the button that Enter, Space and a gamepad's A press. It is
    /// the main button of the panel in front until the arrows or the d-pad move it (MoveFocus); a
    /// focused button that can no longer be reached (its panel closed, another came in front) hands
    /// the focus back to the main button. Reachable: interactable, shown, and not covered at its
    /// centre by anything drawn above it. nullptr when no button has the focus.
    Button* FocusedButton() const;
    /// Moves the focus to the nearest reachable button toward `direction` (screen axes, y down);
    /// the first step only shows where it is. The focus is drawn from then on, until a pointer goes
    /// down. Only where the panel in front offers a main button: elsewhere (a fight) nothing
    /// moves and false is returned.
    bool MoveFocus(Vec2 direction);
    /// Presses the focused button; false when no button has the focus.
    bool PressFocused();
    /// Back: presses the closing button (Button::isBack) of the dialog in front, the topmost reachable
    /// one. False when the screen in front is no dialog: Back is then the scene's own to handle.
    bool PressBack();
    bool focusShown() const { return focusShown_; }
    /// While set, pointers, the focus and the main button reach only the buttons under this object:
    /// a layer drawn over a scene that the player must not touch (the banner over a replay). Presses
    /// by path (a script's, a replay's) and Back, which comes with the sampled input (a replay's
    /// recorded one), are not held to it.
    Ref<Object> inputRoot;

    /// A pointer went down. True when it landed on a button (even a non-interactable one): the
    /// UI then owns it until it is released, and the on-screen controls should leave it alone.
    bool PointerDown(PointerId id, float x, float y);
    void PointerMove(PointerId id, float x, float y);
    /// A pointer went up: presses the button it went down on when it is still over that button.
    void PointerUp(PointerId id, float x, float y);
    /// Forgets a pointer without pressing anything (the mouse left the window, a touch was cancelled).
    void PointerCancel(PointerId id);
    /// True while the pointer is held after landing on a button.
    bool Captures(PointerId id) const;

  private:
    struct Pointer {
        PointerId id = 0;
        Vec2 at;
        bool down = false;
        bool captured = false;
        Ref<Button> pressed;
    };
    /// The button owning the topmost pointer target there, interactable or not.
    Button* LandedAt(float x, float y) const;
    /// What is shown, back to front, less what inputRoot keeps from the player's input.
    void LayOutForInput(std::vector<UIDrawItem>& items) const;
    void KeepInputItems(std::vector<UIDrawItem>& items) const;

    Scene& scene_;
    float screenW_ = 1280;
    float screenH_ = 720;
    std::vector<Pointer> pointers_;
    Ref<Button> focus_;
    bool focusShown_ = false;
};

/// The pressable buttons (Button::IsPressable) whose object path ends with `pathSuffix` at a '/'
/// boundary: a script's `press` needs exactly one.
std::vector<Button*> FindPressableButtons(const Scene& scene, std::string_view pathSuffix);

} // namespace gh
