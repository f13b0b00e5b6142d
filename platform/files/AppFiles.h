// Where the game's files are: the assets it ships with (read-only: the UI's fonts, and whatever
// comes next) and the directory its stored data lives in.
//
//   AssetDirsFor(exeDir)   - the folders a desktop build looks for an asset in, in order
//   FindAsset(name, exeDir) - the first of them that holds the asset
//   OpenAsset(name)        - opens an asset for reading; on Android from the APK's assets
//   ReadAsset(name)        - an asset's whole content
//   ChooseDataDir(places)  - the rule that picks the data directory
//   DefaultDataDir()       - the data directory of this process when none is given
//
// An asset is named by its path under the asset root, e.g. "fonts/DejaVuSans.ttf". On the
// desktop the root is found from the executable's folder, so a build tree, an unpacked folder
// and an install under any prefix all find theirs without a path compiled in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Status.h"

struct SDL_RWops;

namespace gh {

/// For an executable in `exeDir`: `exeDir/assets` (an unpacked folder), `exeDir/../assets` (a
/// build tree, whose programs sit one folder down) and the install's data folder as seen from its
/// program's (`exeDir/../share/grimhollow` for `PREFIX/bin` and `PREFIX/share`).
std::vector<std::string> AssetDirsFor(const std::string& exeDir);

/// The path of the asset in the first of AssetDirsFor(exeDir) that holds it; fails naming the
/// folders looked in.
Result<std::string> FindAsset(std::string_view name, const std::string& exeDir);

/// The asset, open for reading (close it with SDL_RWclose, or hand it to a loader that does).
Result<SDL_RWops*> OpenAsset(std::string_view name);

/// The largest asset ReadAsset reads.
inline constexpr std::int64_t kMaxReadAssetBytes = 16 << 20;

/// The asset's bytes; fails when it cannot be opened or read whole, or is larger than
/// kMaxReadAssetBytes.
Result<std::string> ReadAsset(std::string_view name);

/// The stored settings' file in the data directory.
inline constexpr const char* kSettingsFileName = "settings.db";

/// What the data directory is chosen from.
struct DataDirPlaces {
    /// Given on the command line; wins when not empty.
    std::string given;
    /// Where the game kept its data before it asked SDL: `$XDG_DATA_HOME/grimhollow`, else
    /// `~/.local/share/grimhollow`; empty where there is no such place (Android).
    std::string earlier;
    /// Whether `earlier` holds a store already.
    bool earlierHoldsStore = false;
    /// SDL's folder for the app's own files (SDL_GetPrefPath); empty when SDL has none.
    std::string platform;
};

/// The given folder; else the earlier place when a store is there (it is used, not left
/// behind); else the platform's folder; else the earlier place; else empty (kept in memory).
std::string ChooseDataDir(const DataDirPlaces& places);

/// The earlier place by the XDG rules: a relative XDG_DATA_HOME is ignored, a missing HOME is
/// looked up in the user database; empty when there is no home.
std::string EarlierDataDir();

/// ChooseDataDir for this process, with no folder given.
std::string DefaultDataDir();

} // namespace gh
