// Building blocks for the game's screens: canvases, panels, labels, buttons and bars laid out
// in 1280x720 reference pixels, in the game's one colour scheme (colors).
#pragma once

#include <functional>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/ui/UI.h"
#include "platform/ui/WidgetPainter.h"

namespace ui {

namespace colors {
/// Panels: nearly opaque, so that what stands behind them (the banner's words) does not read through.
inline constexpr gh::Color Panel{0.06f, 0.05f, 0.09f, 0.98f};
inline constexpr gh::Color Shade{0, 0, 0, 0.55f};
inline constexpr gh::Color Button{0.55f, 0.16f, 0.12f, 1};
inline constexpr gh::Color ButtonQuiet{0.22f, 0.2f, 0.28f, 1};
inline constexpr gh::Color Gold{0.96f, 0.8f, 0.36f, 1};
inline constexpr gh::Color Text{0.96f, 0.94f, 0.9f, 1};
inline constexpr gh::Color Dim{0.7f, 0.68f, 0.72f, 1};
// The front end's backdrops, bars, links, dialogs and stars.
inline constexpr gh::Color Backdrop{0.04f, 0.03f, 0.07f, 1};
/// See-through and dark, so that the 3D hollow shows behind the menu, dimmed.
inline constexpr gh::Color Veil{0.03f, 0.02f, 0.06f, 0.45f};
/// Lighter, for a shot that is the screen's picture (the intro under the logo).
inline constexpr gh::Color LightVeil{0.03f, 0.02f, 0.06f, 0.22f};
inline constexpr gh::Color BarFrame{0.12f, 0.1f, 0.16f, 1};
inline constexpr gh::Color BarFill{0.96f, 0.72f, 0.26f, 1};
inline constexpr gh::Color Link{0.2f, 0.24f, 0.34f, 1};
/// Dialog frames: nearly opaque, so that the menu beneath does not read through.
inline constexpr gh::Color Dialog{0.07f, 0.06f, 0.1f, 0.98f};
inline constexpr gh::Color StarLit{0.88f, 0.5f, 0.12f, 1};
inline constexpr gh::Color StarSlot{0.2f, 0.18f, 0.26f, 1};
} // namespace colors

/// A button's label; the widgets' look sets labels this large or larger in bold.
inline constexpr float kButtonFontSize = 30;

namespace anchors {
/// The points of a parent that the screens pin their boxes to (UILayout::Anchored).
inline constexpr gh::Vec2 kCentre{0.5f, 0.5f};
inline constexpr gh::Vec2 kTop{0.5f, 0};
inline constexpr gh::Vec2 kBottom{0.5f, 1};
inline constexpr gh::Vec2 kLeft{0, 0.5f};
inline constexpr gh::Vec2 kTopRight{1, 0};
inline constexpr gh::Vec2 kBottomRight{1, 1};
} // namespace anchors

/// A root object with a canvas drawn at `order` (higher on top).
gh::Object& MakeCanvas(gh::Scene& scene, const std::string& name, int order);
/// A canvas made by MakeCanvas that scales with the screen's height, for a layer pinned to the
/// screen's edges rather than laid out in its middle (the HUD, the on-screen controls).
gh::Object& FitToHeight(gh::Object& canvasObject);
/// A child laid out by `layout`, optionally with a coloured, rounded background.
gh::Object& Box(gh::Object& parent, const std::string& name, const gh::UILayout& layout,
                const gh::Color* background = nullptr);
/// A full-screen dimming layer with a centred frame of `size` drawn behind it; returns the layer,
/// on which buttons go directly (so that "failPannel/gmRestart" names one), centred-anchored.
gh::Object& ModalPanel(gh::Object& parent, const std::string& name, gh::Vec2 size);
/// The width of a ModalPanel's frame.
float ModalPanelWidth(const gh::Object& modal);
gh::Text& Label(gh::Object& parent, const std::string& name, const std::string& text,
                const gh::UILayout& layout, float fontSize, gh::Color color = colors::Text,
                gh::TextAlign align = gh::TextAlign::Center);
/// A button named after its handler, with a label. A press sounds (sounds::Press, on UiSoundPlayer)
/// unless `pressSound` is off, for a handler that makes its own sound.
gh::Button& MakeButton(gh::Object& parent, const std::string& name, const std::string& label,
                       const gh::UILayout& layout, std::function<void()> onPress,
                       gh::Color color = colors::Button, float fontSize = kButtonFontSize,
                       bool pressSound = true);
/// The scene's player of the UI's own sounds, on a root object of its own (made on first use).
gh::AudioPlayer& UiSoundPlayer(gh::Scene& scene);
/// How the game's widgets are drawn: the keyboard's and the gamepad's focus ringed in the game's
/// gold, and the labels of buttons, titles and the banner set in bold.
gh::WidgetStyle WidgetLook();

} // namespace ui
