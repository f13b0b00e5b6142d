/*
 * Works out where every widget of a scene sits, what is drawn over what, and which button a
 * pointer, the focus or Back reaches. Nearly everything starts from one list of shown objects,
 * back to front, made anew from the object tree for each question, so answers follow the scene as
 * it stands. Drawing reads that list forwards and hit testing reads it backwards, which keeps what
 * is seen and what is pressed in agreement. Between calls the system remembers only the screen
 * size, the pointers, the input root and the focus; the screen size must be set before pointer
 * positions in its pixels make sense.
 */
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"

namespace gh {
namespace {

// NaN fails both comparisons and lands on 0, so a broken computation empties a bar rather than
// poisoning it.
float Clamp01(float v) {
    return v > 0 ? (v < 1 ? v : 1) : 0;
}

// The path is built only once a trace is known to be wanted, so untraced runs do not pay for it.
void TraceWidget(const Component& widget, const char* kind, std::initializer_list<TraceField> more = {}) {
    Trace& trace = widget.runtime().trace();
    if (!trace.Wanted()) return;
    std::vector<TraceField> fields{{"path", widget.object().Path()}};
    fields.insert(fields.end(), more);
    trace.Emit(kind, std::move(fields));
}

struct Span {
    float start, size;
};

// One axis of a layout. In a parent from 0 to 1280, anchors of 0.5, pivot 0.5, position 100 and
// size 200 at scale 1 put the pivot at 740 and the span at 640 to 840.
Span PlaceAxis(float parentStart, float parentSize, float anchorMin, float anchorMax, float pivot,
               float position, float size, float scale) {
    float lo = parentStart + anchorMin * parentSize;
    float hi = parentStart + anchorMax * parentSize;
    // With anchors apart, `size` is a difference from the anchored region and may be negative: -40
    // in a 1280 wide parent leaves 1240. Margins wider than the parent end at 0.
    float extent = std::max(0.0f, hi - lo + size * scale);
    float pivotAt = lo + (hi - lo) * pivot + position * scale;
    return {pivotAt - pivot * extent, extent};
}

// An object without a layout fills its parent.
Rect PlaceIn(const UIRect* layout, const Rect& parent, float scale) {
    return layout ? layout->layout.Place(parent, scale) : parent;
}

template <class T> T* IfEnabled(T* component) {
    return component && component->IsEnabled() ? component : nullptr;
}

// The topmost canvas on the way up: it covers the screen and sets the scale of everything below.
const Canvas* RootCanvasOf(const Object& object) {
    // Each canvas higher up replaces the one found before, so a nested canvas does not change the
    // scale, and a disabled one still counts here.
    const Canvas* root = nullptr;
    for (const Object* o = &object; o; o = o->parent())
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

// Climbs to the root canvas, then places each object in its parent's rectangle on the way back
// down. The root canvas takes the screen whatever its own UIRect says; with no canvas, the topmost
// object is placed in the screen.
Rect LayoutRect(const Object& object, const Object* rootCanvas, const Rect& screen, float scale) {
    if (&object == rootCanvas) return screen;
    Rect parent = object.parent() ? LayoutRect(*object.parent(), rootCanvas, screen, scale) : screen;
    return PlaceIn(object.GetComponent<UIRect>(), parent, scale);
}

// The search stops at the first canvas on each branch, enabled or not: canvases nested in it are
// drawn as part of it, and a disabled one hides everything below.
void FindRootCanvases(const Object& object, std::vector<const Canvas*>& out) {
    if (!object.activeSelf()) return;
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        if (canvas->IsEnabled()) out.push_back(canvas);
        return;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        FindRootCanvases(*object.Child(i), out);
}

// The object's own item goes in before its children's, so children draw on top. Callers pass only
// active objects whose canvas, if any, is enabled; the scale is the root canvas's all the way
// down.
void VisitShown(const Object& object, const UIParts& parts, const Rect& rect, float scale,
                std::vector<UIDrawItem>& out) {
    UIDrawItem item;
    item.object = &object;
    item.rect = rect;
    item.scale = scale;
    item.image = IfEnabled(parts.image);
    item.bar = IfEnabled(parts.bar);
    item.text = IfEnabled(parts.text);
    item.button = IfEnabled(parts.button);
    // An object with nothing to draw gets no item, yet its rectangle still places its children.
    if (item.image || item.bar || item.text || item.button) out.push_back(item);
    std::vector<std::pair<const Object*, UIParts>> children;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        const Object& child = *object.Child(i);
        if (!child.activeSelf()) continue;
        UIParts childParts = UIParts::Of(child);
        if (childParts.canvas && !childParts.canvas->IsEnabled()) continue;
        children.emplace_back(&child, childParts);
    }
    // Later shown panels sort to the end and so to the front. The sort is stable, so panels still
    // at order 0 keep their order in the hierarchy.
    if (parts.canvas && parts.canvas->stacksChildren)
        std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
            auto order = [](const UIParts& p) { return p.rect ? p.rect->shownOrder() : 0; };
            return order(a.second) < order(b.second);
        });
    for (const auto& [child, childParts] : children)
        VisitShown(*child, childParts, PlaceIn(childParts.rect, rect, scale), scale, out);
}

// Every shown widget back to front, without button visuals.
void LayOut(const Scene& scene, float screenW, float screenH, std::vector<UIDrawItem>& out) {
    out.clear();
    std::vector<const Canvas*> canvases;
    for (const auto& root : scene.roots())
        FindRootCanvases(*root, canvases);
    // Stability matters here: canvases of equal order must stay in the order the scene holds them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    const Rect screen{0, 0, screenW, screenH};
    for (const Canvas* canvas : canvases)
        VisitShown(canvas->object(), UIParts::Of(canvas->object()), screen,
                   canvas->ScaleFor(screenW, screenH), out);
}

// The nearest switched-on button at or above `object`: labels and icons press their button.
Button* OwningButton(const Object& object) {
    // A switched-off button is passed over and the climb goes on, while a non-interactable one is
    // returned; callers check that flag themselves.
    for (const Object* o = &object; o; o = o->parent())
        if (Button* b = IfEnabled(o->GetComponent<Button>())) return b;
    return nullptr;
}

// The button owning the topmost pointer target at `at`, interactable or not; nullptr when the
// topmost target is a plain image or there is none.
Button* LandedOn(const std::vector<UIDrawItem>& items, Vec2 at) {
    // Reading from the end meets the topmost item first. Bars and texts alone are no targets, so a
    // label lets the pointer through, but a blocking image settles the matter even when it belongs
    // to no button: a panel's background shields the buttons behind it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        bool target = it->button || (it->image && it->image->blocksPointer);
        if (target && it->rect.Contains(at.x, at.y)) return OwningButton(*it->object);
    }
    return nullptr;
}

struct ReachableButton {
    Button* button;
    Rect rect;
    Vec2 centre;
};

// The buttons a player could reach without a pointer, back to front.
std::vector<ReachableButton> Reachable(const std::vector<UIDrawItem>& items) {
    std::vector<ReachableButton> out;
    for (const UIDrawItem& item : items) {
        if (!item.button || !item.button->interactable()) continue;
        const Vec2 centre{item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2};
        // Only the centre is tested. A button covered there by its own icon still counts, because
        // the icon leads back up to that button.
        if (Button* landed = LandedOn(items, centre); landed == item.button)
            out.push_back({landed, item.rect, centre});
    }
    return out;
}

// The main button of the panel in front: the topmost reachable one.
Button* MainOf(const std::vector<ReachableButton>& reach) {
    for (auto it = reach.rbegin(); it != reach.rend(); ++it)
        if (it->button->isMain) return it->button;
    return nullptr;
}

// Keeps the focus while its button is reachable and falls back to the main button otherwise. The
// result is null when there is no main button either.
Button* FocusOf(const std::vector<ReachableButton>& reach, Button* focus) {
    const bool reachable =
        focus && std::any_of(reach.begin(), reach.end(), [&](const auto& r) { return r.button == focus; });
    return reachable ? focus : MainOf(reach);
}

bool IsUnder(const Object& object, const Object& root) {
    for (const Object* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// The pointer with this id in a UISystem's list, or nullptr.
template <class Pointers> auto FindPointer(Pointers& pointers, PointerId id) -> decltype(pointers.data()) {
    auto it = std::find_if(pointers.begin(), pointers.end(), [id](const auto& p) { return p.id == id; });
    return it == pointers.end() ? nullptr : &*it;
}

} // namespace

UIParts UIParts::Of(const Object& object) {
    UIParts parts;
    for (const auto& component : object.components())
        if (const auto* element = dynamic_cast<const UIElement*>(component.get())) element->AddTo(parts);
    return parts;
}

// ---- Layout ---------------------------------------------------------------------------------

UILayout UILayout::Anchored(Vec2 anchor, Vec2 position, Vec2 size) {
    // The anchor serves as pivot too: anchor (1,1) with position (-10,-10) puts the box's
    // bottom-right corner 10 pixels inside the parent's.
    return {anchor, anchor, anchor, position, size};
}

UILayout UILayout::Stretch(float left, float top, float right, float bottom) {
    // Half the difference of the margins shifts the centre and their sum shrinks the size. Left 30
    // and right 10 give position 10 and size -40: in a 1000 wide parent that spans 30 to 990.
    return {{0, 0},
            {1, 1},
            {0.5f, 0.5f},
            {(left - right) / 2, (top - bottom) / 2},
            {-(left + right), -(top + bottom)}};
}

Rect UILayout::Place(const Rect& parent, float scale) const {
    Span x = PlaceAxis(parent.x, parent.w, anchorMin.x, anchorMax.x, pivot.x, position.x, size.x, scale);
    Span y = PlaceAxis(parent.y, parent.h, anchorMin.y, anchorMax.y, pivot.y, position.y, size.y, scale);
    return {x.start, y.start, x.size, y.size};
}

void UIRect::OnActivationChanged(bool activeInHierarchy) {
    // The count rises before it is stored, so the first object shown gets 1 and stands above those
    // still at 0. Hiding leaves the number alone; showing again gives a new, higher one.
    if (activeInHierarchy) shownOrder_ = ++shownCount_;
}

Rect UIRect::ComputeRect(float screenW, float screenH) const {
    const Canvas* root = RootCanvasOf(object());
    float scale = root ? root->ScaleFor(screenW, screenH) : 1;
    return LayoutRect(object(), root ? &root->object() : nullptr, {0, 0, screenW, screenH}, scale);
}

// ---- Widgets --------------------------------------------------------------------------------

float Canvas::ScaleFor(float screenW, float screenH) const {
    // The negated comparisons also catch a screen size that is not a number, and the scale is then
    // 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || !(screenW > 0) || !(screenH > 0))
        return 1;
    if (fitsScreen) return std::min(screenW / referenceResolution.x, screenH / referenceResolution.y);
    // Blending in log space keeps a half-way match symmetric between wide and tall screens.
    double byWidth = std::log2(double(screenW) / referenceResolution.x);
    // On a 2560x720 screen with a 1280x720 reference, the width gives 1 and the height 0; a
    // matchHeight of 0.5 blends them to 0.5, a scale of about 1.41.
    double byHeight = std::log2(double(screenH) / referenceResolution.y);
    return float(std::exp2(byWidth + (byHeight - byWidth) * Clamp01(matchHeight)));
}

void Canvas::OnEnabledChanged() {
    TraceWidget(*this, "canvas", {{"on", IsEnabled()}});
}

void Text::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    TraceWidget(*this, "text", {{"text", text_}});
}

Rect FilledRect(const Rect& full, float amount, FillOrigin origin) {
    float w = full.w * Clamp01(amount);
    // A fill from the right keeps the right edge fixed: a quarter of a bar at x 100, 200 wide, is
    // 50 wide and starts at 250.
    float x = origin == FillOrigin::Left ? full.x : full.x + full.w - w;
    return {x, full.y, w, full.h};
}

const RgbaImage& Picture::pixels() const {
    // Threads that ask at the same time wait for the one that draws, then share its result. If
    // drawing throws, the flag stays unset and the next call tries again.
    std::call_once(drawn_, [this] {
        if (draw_) image_ = draw_();
    });
    return image_;
}

FillImage::FillImage(Color colour, float amount, FillOrigin from)
    : Image(colour), origin(from), fillAmount_(Clamp01(amount)) {}

void FillImage::SetFillAmount(float amount) {
    fillAmount_ = Clamp01(amount);
}

Bar::Bar(float initial, Color fill, FillOrigin from)
    : fillColor(fill), origin(from), size_(Clamp01(initial)) {}

void Bar::SetSize(float value) {
    size_ = Clamp01(value);
}

void Button::SetInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    TraceWidget(*this, "interactable", {{"on", on}});
}

void Button::AddListener(std::function<void()> handler) {
    listeners_.push_back(std::move(handler));
}

void Button::Press() {
    // Only the interactable flag is checked here. Whether the button is shown, switched on or
    // covered is for the caller to establish.
    if (!interactable_) return;
    TraceWidget(*this, "press");
    // A handler may add listeners to this very button; run the ones present at the press.
    auto handlers = listeners_;
    for (auto& handler : handlers)
        handler();
}

bool Button::IsPressable() const {
    return interactable_ && IsEnabled() && IsShownOnCanvas(object());
}

// Walks all the way to the top instead of stopping at the first canvas, since a hidden parent or a
// disabled outer canvas hides the object as well.
bool IsShownOnCanvas(const Object& object) {
    bool onCanvas = false;
    for (const Object* o = &object; o; o = o->parent()) {
        if (!o->activeSelf()) return false;
        if (const Canvas* canvas = o->GetComponent<Canvas>()) {
            if (!canvas->IsEnabled()) return false;
            onCanvas = true;
        }
    }
    return onCanvas;
}

// ---- UISystem -------------------------------------------------------------------------------

void UISystem::SetScreenSize(float width, float height) {
    screenW_ = width;
    screenH_ = height;
}

void UISystem::LayOutForInput(std::vector<UIDrawItem>& items) const {
    LayOut(scene_, screenW_, screenH_, items);
    KeepInputItems(items);
}

void UISystem::KeepInputItems(std::vector<UIDrawItem>& items) const {
    if (!inputRoot) return;
    const Object& root = *inputRoot;
    // Items outside the root leave the list before any hit testing, so they neither take a press
    // nor cover a button that is under the root.
    std::erase_if(items, [&](const UIDrawItem& item) { return !IsUnder(*item.object, root); });
}

void UISystem::CollectDrawItems(std::vector<UIDrawItem>& out) const {
    LayOut(scene_, screenW_, screenH_, out);
    // A separate copy is cut down for input: everything shown must still be drawn, but only
    // buttons the player can reach may look hovered or focused.
    std::vector<UIDrawItem> inputItems = out;
    KeepInputItems(inputItems);
    if (focusShown_)
        if (const Button* focused = FocusOf(Reachable(inputItems), focus_.get()))
            for (UIDrawItem& item : out)
                item.focused = item.button == focused;
    std::vector<const Button*> over; // per pointer, the button it is over
    for (const Pointer& p : pointers_)
        over.push_back(LandedOn(inputItems, p.at));
    for (UIDrawItem& item : out) {
        if (!item.button) continue;
        if (!item.button->interactable()) {
            item.visual = ButtonVisual::Disabled;
            continue;
        }
        // Several pointers may be over one button, and Pressed wins over Hover, hence the break. A
        // pointer dragged off its button stops showing it as pressed, and shows it again on
        // return; one that went down elsewhere only hovers.
        for (std::size_t i = 0; i < pointers_.size(); ++i) {
            if (over[i] != item.button) continue;
            if (pointers_[i].pressed == item.button) {
                item.visual = ButtonVisual::Pressed;
                break;
            }
            item.visual = ButtonVisual::Hover;
        }
    }
}

Button* UISystem::LandedAt(float x, float y) const {
    std::vector<UIDrawItem> items;
    LayOutForInput(items);
    return LandedOn(items, {x, y});
}

Button* UISystem::HitTest(float x, float y) const {
    Button* button = LandedAt(x, y);
    // A non-interactable button on top gives nullptr, not the button behind it.
    return button && button->interactable() ? button : nullptr;
}

Button* UISystem::MainButton() const {
    std::vector<UIDrawItem> items;
    LayOutForInput(items);
    return MainOf(Reachable(items));
}

Button* UISystem::FocusedButton() const {
    std::vector<UIDrawItem> items;
    LayOutForInput(items);
    return FocusOf(Reachable(items), focus_.get());
}

bool UISystem::MoveFocus(Vec2 direction) {
    std::vector<UIDrawItem> items;
    LayOutForInput(items);
    const std::vector<ReachableButton> reach = Reachable(items);
    // Only a screen that offers a main button is one to step through: a fight's on-screen buttons
    // are left to the pointers, and the d-pad to the fighter.
    if (!MainOf(reach)) return false;
    // Never null here: a main button exists, and FocusOf falls back to it. The button found is
    // also in `reach`, which is why the find_if below may be dereferenced unchecked.
    Button* from = FocusOf(reach, focus_.get());
    focus_ = from;
    // While the focus is hidden the first step only shows where it is; once it is seen, every step
    // moves it, also when it has just passed to a panel that came in front.
    if (!std::exchange(focusShown_, true)) return true;
    const ReachableButton& at =
        *std::find_if(reach.begin(), reach.end(), [&](const auto& r) { return r.button == from; });
    // A button in line ahead (their edges overlap across the way) first, the nearest; failing that,
    // anything ahead, nearer and straighter ahead winning.
    const bool across = direction.x != 0;
    Button* best = nullptr;
    bool bestInLine = false;
    float bestScore = 0;
    for (const ReachableButton& r : reach) {
        // For a step right, direction (1,0), a button 200 across and 30 down has along 200 and
        // aside 30. It scores 203 when in line and 260 when not.
        const Vec2 d{r.centre.x - at.centre.x, r.centre.y - at.centre.y};
        const float along = d.x * direction.x + d.y * direction.y;
        // Buttons behind, level with, or no more than a pixel ahead of the focus are no step
        // forward.
        if (r.button == from || along <= 1) continue;
        const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
        const bool inLine = across ? r.rect.y < at.rect.y + at.rect.h && at.rect.y < r.rect.y + r.rect.h
                                   : r.rect.x < at.rect.x + at.rect.w && at.rect.x < r.rect.x + r.rect.w;
        const float score = inLine ? along + 0.1f * aside : along + 2 * aside;
        // Being in line outranks any score; the score decides only between two of the same kind,
        // and a tie keeps the earlier one.
        if (!best || (inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = r.button;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    // With nothing ahead the focus stays where it is, and the move still counts as handled.
    if (best) focus_ = best;
    return true;
}

bool UISystem::PressBack() {
    // Back comes with the frame's sampled input, which over a replay is the recording's: it reaches
    // the replayed scene's dialogs as it did when recorded, whatever inputRoot keeps the player to.
    std::vector<UIDrawItem> items;
    LayOut(scene_, screenW_, screenH_, items);
    const std::vector<ReachableButton> reach = Reachable(items);
    for (auto it = reach.rbegin(); it != reach.rend(); ++it) {
        if (!it->button->isBack) continue;
        // The handler may change the scene that `reach` was gathered from, so the list is not
        // touched again after the press.
        it->button->Press();
        return true;
    }
    return false;
}

bool UISystem::PressFocused() {
    // This works while the focus is hidden too: Enter then presses the main button, or the button
    // last focused if it is still reachable.
    Button* button = FocusedButton();
    if (button) button->Press();
    return button != nullptr;
}

bool UISystem::PointerDown(PointerId id, float x, float y) {
    focusShown_ = false;
    Button* button = LandedAt(x, y);
    Pointer* p = FindPointer(pointers_, id);
    // The mouse usually has an entry already from hovering, which is reused; a finger's is made
    // here.
    if (!p) p = &pointers_.emplace_back();
    p->id = id;
    p->at = {x, y};
    p->down = true;
    // A non-interactable button captures the pointer but is not remembered as pressed, so
    // releasing it does nothing even if the button has become interactable meanwhile.
    p->captured = button != nullptr;
    p->pressed = button && button->interactable() ? button : nullptr;
    return p->captured;
}

void UISystem::PointerMove(PointerId id, float x, float y) {
    Pointer* p = FindPointer(pointers_, id);
    if (!p) {
        // Only the mouse hovers; a finger exists between its down and up.
        if (id != kMousePointer) return;
        p = &pointers_.emplace_back();
        p->id = id;
    }
    p->at = {x, y};
}

void UISystem::PointerUp(PointerId id, float x, float y) {
    Pointer* p = FindPointer(pointers_, id);
    if (!p) return;
    // Copied first, because the entry is reset or erased below, and after PointerCancel `p` no
    // longer points at this pointer.
    Ref<Button> pressed = p->pressed;
    if (id == kMousePointer) {
        // The mouse keeps its entry after release so that it goes on hovering; a finger's entry is
        // removed.
        p->at = {x, y};
        p->down = false;
        p->captured = false;
        p->pressed = nullptr;
    } else {
        PointerCancel(id);
    }
    // The release is tested against the layout of this moment, so a button that has moved away,
    // been covered or been disabled since the pointer went down is not pressed. The pointer's
    // state is settled before the handlers run.
    if (pressed && HitTest(x, y) == pressed.get()) pressed->Press();
}

void UISystem::PointerCancel(PointerId id) {
    // For the mouse this ends hovering too, until its next move or press makes a new entry.
    std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
}

bool UISystem::Captures(PointerId id) const {
    const Pointer* p = FindPointer(pointers_, id);
    return p && p->down && p->captured;
}

// Matches that are hidden, switched off or not interactable are left out, so two panels with a
// button of the same name give one result while only one panel is shown.
std::vector<Button*> FindPressableButtons(const Scene& scene, std::string_view pathSuffix) {
    std::vector<Button*> found;
    for (Object* object : scene.FindByPathSuffix(pathSuffix))
        if (Button* button = object->GetComponent<Button>(); button && button->IsPressable())
            found.push_back(button);
    return found;
}

} // namespace gh
