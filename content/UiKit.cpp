/*
 * Makes the pieces the screens are put together from, each function adding an object with its
 * components and returning what the caller goes on to set up. Box is the base: Label, MakeButton
 * and the modal frame are boxes with more on them. Button presses share one sound player per
 * scene, found or made by UiSoundPlayer.
 */
#include "content/UiKit.h"

#include "content/GameSounds.h"

namespace ui {

gh::Object& MakeCanvas(gh::Scene& scene, const std::string& name, int order) {
    gh::Object& root = scene.CreateObject(name);
    // A screen laid out in the middle fits a narrow screen whole; the layers pinned to the screen's
    // edges (the HUD, the on-screen controls) scale with the height instead (FitToHeight).
    root.AddComponent<gh::Canvas>(order).fitsScreen = true;
    return root;
}

gh::Object& FitToHeight(gh::Object& canvasObject) {
    // An object without a canvas is left as it is. The same object comes back, so the call can
    // wrap MakeCanvas.
    if (auto* canvas = canvasObject.GetComponent<gh::Canvas>()) canvas->fitsScreen = false;
    return canvasObject;
}

gh::Object& Box(gh::Object& parent, const std::string& name, const gh::UILayout& layout,
                const gh::Color* background) {
    gh::Object& box = parent.AddChild(name);
    box.AddComponent<gh::UIRect>(layout);
    if (background) {
        auto& image = box.AddComponent<gh::Image>(*background);
        image.rounded = true;
    }
    return box;
}

namespace {
constexpr char kModalFrame[] = "Frame";
constexpr char kUiSounds[] = "UISounds";
} // namespace

gh::Object& ModalPanel(gh::Object& parent, const std::string& name, gh::Vec2 size) {
    gh::Object& layer = parent.AddChild(name);
    layer.AddComponent<gh::UIRect>(gh::UILayout::Stretch());
    layer.AddComponent<gh::Image>(colors::Shade);
    // The frame is added first and the contents later become its siblings on the layer. Both are
    // centred on the same point, so offsets from the layer's centre are offsets from the frame's
    // too.
    gh::Object& panel =
        Box(layer, kModalFrame, gh::UILayout::Anchored({0.5f, 0.5f}, {0, 0}, size), &colors::Panel);
    panel.GetComponent<gh::Image>()->gradient = true;
    return layer;
}

// Only for a layer made by ModalPanel: the frame and its rect are looked up without a check for
// null.
float ModalPanelWidth(const gh::Object& modal) {
    return modal.FindChild(kModalFrame)->GetComponent<gh::UIRect>()->layout.size.x;
}

gh::Text& Label(gh::Object& parent, const std::string& name, const std::string& text,
                const gh::UILayout& layout, float fontSize, gh::Color color, gh::TextAlign align) {
    gh::Object& box = Box(parent, name, layout);
    return box.AddComponent<gh::Text>(text, fontSize, color, align);
}

gh::Button& MakeButton(gh::Object& parent, const std::string& name, const std::string& label,
                       const gh::UILayout& layout, std::function<void()> onPress, gh::Color color,
                       float fontSize, bool pressSound) {
    gh::Object& box = Box(parent, name, layout, &color);
    box.GetComponent<gh::Image>()->gradient = true;
    auto& button = box.AddComponent<gh::Button>();
    if (pressSound) {
        // On a player of the scene's own, which no panel closing under the press can cut short.
        gh::Ref<gh::AudioPlayer> player = &UiSoundPlayer(parent.scene());
        // Added ahead of the caller's handler. The Ref is tested at each press, as the player may
        // no longer exist by then.
        button.AddListener([player] {
            if (player) player->PlayOneShot(sounds::Press());
        });
    }
    button.AddListener(std::move(onPress));
    // Screens that change a button's text find this child by its name, so the name must stay.
    Label(box, "Label", label, gh::UILayout::Stretch(), fontSize);
    return button;
}

gh::WidgetStyle WidgetLook() {
    gh::WidgetStyle look;
    look.focusRing = colors::Gold;
    // Labels of 30 are bold, while those given 28 or 26 are not.
    look.boldFrom = kButtonFontSize;
    return look;
}

// Matches a root by name and by having a player; a root with the name alone is passed over and a
// new one is made.
gh::AudioPlayer& UiSoundPlayer(gh::Scene& scene) {
    for (const auto& root : scene.roots())
        if (root->name() == kUiSounds)
            if (auto* player = root->GetComponent<gh::AudioPlayer>()) return *player;
    return scene.CreateObject(kUiSounds).AddComponent<gh::AudioPlayer>();
}

} // namespace ui
