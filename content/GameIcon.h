// The game's icon, drawn from shapes at any size: two crossed gold swords over an ember glow in the
// hollow's dusk. The desktop's icons and the phone's launcher icons are all drawn by DrawGameIcon,
// so they are one picture at every size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/image/Png.h"

enum class IconLayer {
    /// The icon as the desktop and an old launcher show it: a rounded square with a transparent
    /// margin, the swords on its backdrop.
    Whole,
    /// An adaptive launcher icon's two layers (108 units square, of which the launcher shows at
    /// least the middle circle of 66 units): the backdrop to the edges, and the swords alone within
    /// that circle.
    Background,
    Foreground,
};

/// The icon's name where a system looks icons up (the hicolor theme, the menu entry, AppStream).
inline constexpr std::string_view kIconName = "com.vornak.grimhollow";

/// The icon at `size` x `size` pixels, antialiased.
gh::RgbaImage DrawGameIcon(int size, IconLayer layer);

/// One file of an icon set: where it goes under the set's folder, its size and its layer.
struct IconFile {
    std::string path;
    int size;
    IconLayer layer;
};

/// The desktop's icons, under a hicolor theme folder: <N>x<N>/apps/<kIconName>.png.
std::vector<IconFile> HicolorIcons();

/// The launcher's icons, under an Android res/ folder: mipmap-<density>/ic_launcher.png (the
/// legacy icon, 48 units) and ic_launcher_background.png and ic_launcher_foreground.png (the
/// adaptive icon's layers, 108 units), in each density from mdpi (a unit a pixel) to xxxhdpi.
std::vector<IconFile> AndroidIcons();
