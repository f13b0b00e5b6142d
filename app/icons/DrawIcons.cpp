// grimhollow-icons: writes the game's icon as the desktop and the phone look it up.
//
//   grimhollow-icons hicolor DIR   DIR/<N>x<N>/apps/com.vornak.grimhollow.png in the hicolor sizes
//   grimhollow-icons android RES   the launcher's mipmaps under an Android res/ folder: the legacy
//                                  icon and the adaptive icon's two layers, in every density
//
// The build draws the hicolor icons; the Android ones are kept in android/app/src/main/res, and a
// test holds them to what this draws.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/GameIcon.h"
#include "platform/image/Png.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2 || (args[0] != "hicolor" && args[0] != "android")) {
        std::fputs("usage: grimhollow-icons hicolor DIR | android RES_DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path root = args[1];
    for (const IconFile& file : args[0] == "hicolor" ? HicolorIcons() : AndroidIcons()) {
        const std::filesystem::path path = root / file.path;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        const gh::RgbaImage image = DrawGameIcon(file.size, file.layer);
        if (gh::Status written = gh::WritePng(path.string(), image.width, image.height, image.rgba);
            !written) {
            std::fprintf(stderr, "grimhollow-icons: %s\n", written.reason().c_str());
            return 5;
        }
    }
    return 0;
}
