/*
 * Checks where the program finds its shipped assets and where it keeps its data, using real
 * folders made under the system's temporary directory. Asset lookup is tried on layouts built with
 * FreshDir and Touch, then on the real assets, through SDL and as whole text. The data directory
 * is tested in three stages: the bare choice among given places, the earlier place as read from
 * the environment, and the default that joins both with what SDL reports. XDG_DATA_HOME and HOME
 * are changed through EnvironmentVariables, which puts the old values back at the end of the test.
 */
#include "platform/files/AppFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The process id keeps test processes that run at the same time apart, and the removal clears what
// an earlier run left. Asking twice for one name gives the same path, emptied, so a caller must be
// done with the first folder.
fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("gh_files_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The parents are made first because an ofstream does not create missing folders.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(AssetPath, IsFoundBesideTheProgramInItsBuildTreeOrUnderItsInstallPrefix) {
    struct Case {
        const char* layout;
        const char* exeDir;                // under the case's root
        std::vector<const char*> assetsAt; // asset roots holding fonts/a.ttf
        const char* expected;              // the asset root found; null when none holds it
    };
    // With the program in build/app the file is found in build/assets, a neighbour of its folder;
    // from usr/bin it is found in usr/share/grimhollow. The fourth case puts the file in two
    // places to pin the order of the search.
    const Case cases[] = {
        {"unpacked folder", "game", {"game/assets"}, "game/assets"},
        {"build tree", "build/app", {"build/assets"}, "build/assets"},
        {"install prefix", "usr/bin", {"usr/share/grimhollow"}, "usr/share/grimhollow"},
        {"beside wins over the tree", "build/app", {"build/app/assets", "build/assets"}, "build/app/assets"},
        {"trailing slash (as SDL gives it)", "usr/bin/", {"usr/share/grimhollow"}, "usr/share/grimhollow"},
        {"nowhere", "usr/bin", {"usr/share/other"}, nullptr},
    };
    for (const Case& c : cases) {
        const fs::path root = FreshDir("assets");
        for (const char* at : c.assetsAt)
            Touch(root / at / "fonts/a.ttf");
        std::string exeDir = (root / c.exeDir).string();
        if (std::string(c.exeDir).back() == '/') exeDir += '/';
        gh::Result<std::string> found = gh::FindAsset("fonts/a.ttf", exeDir);
        if (c.expected) {
            ASSERT_TRUE(found) << c.layout << ": " << found.reason();
            EXPECT_EQ(*found, (root / c.expected / "fonts/a.ttf").string()) << c.layout;
        } else {
            ASSERT_FALSE(found) << c.layout;
            EXPECT_NE(found.reason().find("fonts/a.ttf"), std::string::npos) << found.reason();
            // The fixed usr/bin matches the one case that expects nothing. Another failing case
            // with a different exeDir would need its own path here.
            EXPECT_NE(found.reason().find((root / "usr/bin/assets").string()), std::string::npos)
                << "names where it looked: " << found.reason();
        }
        fs::remove_all(root);
    }
}

TEST(AssetPath, TheBuildTreesFontsOpenThroughSdl) {
    for (const char* font : {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"}) {
        gh::Result<SDL_RWops*> file = gh::OpenAsset(font);
        ASSERT_TRUE(file) << file.reason();
        EXPECT_GT(SDL_RWsize(*file), 10000) << font;
        // The caller owns the opened file and has to close it.
        SDL_RWclose(*file);
    }
    EXPECT_FALSE(gh::OpenAsset("fonts/NoSuchFont.ttf"));
}

TEST(AssetPath, ATextAssetReadsWholeAsShipped) {
    gh::Result<std::string> notices = gh::ReadAsset("NOTICES.txt");
    ASSERT_TRUE(notices) << notices.reason();
    // Binary mode keeps the bytes as they are on disk, so the comparison covers line endings too.
    std::ifstream shipped(GH_NOTICES_FILE, std::ios::binary);
    EXPECT_EQ(*notices, std::string(std::istreambuf_iterator<char>(shipped), {}));
    gh::Result<std::string> missing = gh::ReadAsset("NoSuchNotices.txt");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.reason().find("NoSuchNotices.txt"), std::string::npos) << missing.reason();
}

TEST(DataDirectory, GivenThenAStoreWhereItWasThenThePlatformsPlace) {
    struct Case {
        const char* what;
        gh::DataDirPlaces places;
        const char* expected;
    };
    // The places stand in the order given, earlier, whether the earlier one holds a store, and the
    // platform's. A trailing slash on the platform's place is dropped: "/pref/grimhollow/" comes
    // back as "/pref/grimhollow". An empty result means there is no place on disk.
    const Case cases[] = {
        {"--data-dir wins",
         {"/given", "/home/ann/.local/share/grimhollow", true, "/pref/grimhollow/"},
         "/given"},
        {"a store where earlier versions kept it is used, not left behind",
         {"", "/home/ann/.local/share/grimhollow", true, "/pref/grimhollow/"},
         "/home/ann/.local/share/grimhollow"},
        {"no store yet: the platform's place",
         {"", "/home/ann/.local/share/grimhollow", false, "/pref/grimhollow/"},
         "/pref/grimhollow"},
        {"Android: no earlier place",
         {"", "", false, "/data/user/0/com.vornak.grimhollow/files/"},
         "/data/user/0/com.vornak.grimhollow/files"},
        {"no platform place: the earlier one",
         {"", "/home/ann/.local/share/grimhollow", false, ""},
         "/home/ann/.local/share/grimhollow"},
        {"nowhere: in memory", {"", "", false, ""}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gh::ChooseDataDir(c.places), c.expected) << c.what;
}

// Changes environment variables for one scope. A variable that was unset is kept as nullopt, so it
// is unset again afterwards and not left as an empty string.
class EnvironmentVariables {
  public:
    ~EnvironmentVariables() {
        for (const auto& [name, value] : saved_)
            Apply(name.c_str(), value ? value->c_str() : nullptr);
    }
    void Set(const char* name, const char* value) {
        // Just the first Set of a name saves its value. The loop over cases sets the same names
        // again and again, and a later save would record the test's own value as the one to
        // restore.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        Apply(name, value);
    }

  private:
    static void Apply(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DataDirectory, EarlierPlaceFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so the place falls back to the one under
    // HOME.
    const Case cases[] = {
        {"/x/data", "/home/ann", "/x/data/grimhollow"},
        {nullptr, "/home/ann", "/home/ann/.local/share/grimhollow"},
        {"", "/home/ann", "/home/ann/.local/share/grimhollow"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/grimhollow"},
    };
    EnvironmentVariables env;
    for (const Case& c : cases) {
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(gh::EarlierDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataDirectory, AStoreInTheEarlierPlaceIsKeptAndANewOneGoesWhereSdlSays) {
    const fs::path home = FreshDir("home");
    EnvironmentVariables env;
    env.Set("HOME", home.c_str());
    env.Set("XDG_DATA_HOME", nullptr);
    char* pref = SDL_GetPrefPath("", "grimhollow");
    ASSERT_NE(pref, nullptr) << SDL_GetError();
    // SDL's path ends in a slash, and parent_path of "a/b/" is "a/b", so this drops the slash and
    // not the last folder.
    const std::string sdlPlace = fs::path(pref).parent_path().string();
    SDL_free(pref);
    EXPECT_EQ(gh::DefaultDataDir(), sdlPlace);

    // A relative XDG_DATA_HOME would put SDL's place under the working folder; the store stays put.
    env.Set("XDG_DATA_HOME", "relative/data");
    // A settings.db file is what marks the folder as holding a store.
    Touch(home / ".local/share/grimhollow/settings.db");
    EXPECT_EQ(gh::DefaultDataDir(), (home / ".local/share/grimhollow").string());
    fs::remove_all(home);
}

} // namespace
