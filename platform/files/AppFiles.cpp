/*
 * Finds and reads the game's shipped assets, and works out which folder its stored data belongs
 * in. On the desktop a read goes from ReadAsset through OpenAsset and FindAsset to the folder list
 * of AssetDirsFor, and a failure's status is passed back up unchanged; on Android OpenAsset gives
 * the name straight to SDL. For stored data, DefaultDataDir gathers the candidates from the
 * environment, the user database and SDL, and ChooseDataDir ranks them without touching the disk.
 * Nothing is kept between calls, so each one looks afresh.
 */
#include "platform/files/AppFiles.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace gh {
namespace {

constexpr const char* kAppName = "grimhollow";

std::string WithoutTrailingSlash(std::string path) {
    // The length check keeps the root folder "/" from becoming an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

/// SDL's answer, freed; empty when SDL has none.
std::string TakeSdlPath(char* path) {
    if (!path) return {};
    std::string text = path;
    SDL_free(path);
    return text;
}

} // namespace

std::vector<std::string> AssetDirsFor(const std::string& exeDir) {
    const std::filesystem::path dir(exeDir);
    std::vector<std::string> dirs;
    // Normalising is purely textual: for "/opt/game/bin/" the second entry becomes
    // "/opt/game/assets", whether or not that folder exists.
    for (const char* relative : {"assets", "../assets", GH_INSTALLED_ASSETS})
        dirs.push_back(WithoutTrailingSlash((dir / relative).lexically_normal().string()));
    return dirs;
}

Result<std::string> FindAsset(std::string_view name, const std::string& exeDir) {
    std::string lookedIn;
    for (const std::string& dir : AssetDirsFor(exeDir)) {
        const std::string path = dir + "/" + std::string(name);
        std::error_code error;
        // With an error code the check does not throw: a folder that cannot be examined counts as
        // not holding the asset, and the search goes on.
        if (std::filesystem::is_regular_file(path, error)) return path;
        lookedIn += (lookedIn.empty() ? "" : ", ") + dir;
    }
    return Status::Fail("no asset " + std::string(name) + " in " + lookedIn);
}

Result<SDL_RWops*> OpenAsset(std::string_view name) {
#ifdef __ANDROID__
    // A relative path reads the APK's assets.
    const std::string path(name);
#else
    const std::string exeDir = TakeSdlPath(SDL_GetBasePath());
    if (exeDir.empty()) return Status::Fail("no folder of the executable: " + std::string(SDL_GetError()));
    Result<std::string> found = FindAsset(name, exeDir);
    if (!found) return found.status();
    const std::string path = *found;
#endif
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return Status::Fail("cannot read the asset " + path + ": " + SDL_GetError());
    return file;
}

Result<std::string> ReadAsset(std::string_view name) {
    Result<SDL_RWops*> file = OpenAsset(name);
    if (!file) return file.status();
    const Sint64 size = SDL_RWsize(*file);
    std::string bytes;
    // The limit is checked before the buffer is allocated; a negative size means SDL cannot tell
    // it.
    if (size >= 0 && size <= kMaxReadAssetBytes) {
        bytes.resize(static_cast<std::size_t>(size));
        // A short read empties the buffer, so the size comparison after the close reports it. An
        // asset of 0 bytes passes that comparison and is returned as an empty string.
        if (SDL_RWread(*file, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
    }
    SDL_RWclose(*file);
    const std::string asset(name);
    if (size < 0) return Status::Fail("cannot tell the size of the asset " + asset);
    if (size > kMaxReadAssetBytes) return Status::Fail("the asset " + asset + " is too large to read whole");
    if (bytes.size() != static_cast<std::size_t>(size)) return Status::Fail("cannot read the asset " + asset);
    return bytes;
}

std::string ChooseDataDir(const DataDirPlaces& places) {
    if (!places.given.empty()) return places.given;
    if (!places.earlier.empty() && places.earlierHoldsStore) return places.earlier;
    // SDL ends its folder with a separator; the other places have none added.
    if (!places.platform.empty()) return WithoutTrailingSlash(places.platform);
    return places.earlier;
}

std::string EarlierDataDir() {
#ifdef __ANDROID__
    return {};
#else
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/" + kAppName;
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
        home = env;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    return home.empty() ? std::string() : home + "/.local/share/" + kAppName;
#endif
}

std::string DefaultDataDir() {
    DataDirPlaces places;
    places.earlier = EarlierDataDir();
    std::error_code error;
    places.earlierHoldsStore =
        !places.earlier.empty() && std::filesystem::exists(places.earlier + "/" + kSettingsFileName, error);
    // SDL_GetPrefPath creates the folder it names, so it is not asked when the earlier place is
    // going to be used.
    if (!places.earlierHoldsStore) {
        // No organisation folder: on the desktop SDL's place is then the earlier one itself.
        std::string platform = TakeSdlPath(SDL_GetPrefPath("", kAppName));
        // A relative place (a relative XDG_DATA_HOME) would move with the working folder.
        if (!platform.empty() && platform.front() == '/') places.platform = std::move(platform);
    }
    return ChooseDataDir(places);
}

} // namespace gh
