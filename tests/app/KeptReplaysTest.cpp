// The last bouts kept beside the settings: a cap on their number and their bytes, oldest gone
// first; a file of another name never touched; a damaged, foreign or newer one left out of the list;
// a store kept in memory keeps none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/KeptReplays.h"
#include "common/GameNames.h"
#include "platform/services/SettingsStore.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

/// A replay of a bout with `frames` frames, each input unlike the one before so that they take room.
ReplayFile Bout(int number, std::size_t frames) {
    ReplayFile r;
    r.scene = SceneNames::Battle;
    std::mt19937 noise(static_cast<unsigned>(number));
    std::uniform_real_distribution<float> lean(-1, 1);
    for (std::size_t i = 0; i < frames; ++i) {
        ReplayFrame f;
        f.seconds = 1.0f / 60;
        for (const char* axis : {"LeanX", "LeanY", "LeanZ"})
            f.input.axes[axis] = lean(noise);
        r.frames.push_back(f);
    }
    TraceDigest digest;
    for (std::size_t i = 0; i < frames; ++i)
        digest.EndFrame();
    digest.Finish();
    r.frameChecks = digest.frameChecks();
    r.digests = digest.digests();
    r.bout = ReplayBout{
        .firstFrame = 1, .lastFrame = frames, .number = number, .fighter = "Sable", .opponent = "Kael"};
    return r;
}

std::vector<int> Numbers(KeptReplays& kept) {
    std::vector<int> numbers;
    for (const KeptReplay& k : kept.List())
        numbers.push_back(k.bout);
    return numbers;
}

class Kept : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gh_kept_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(Kept, KeepsTheNewestWithinTheCapsAndTouchesNothingElse) {
    gh::SettingsStore store(dir_.string());
    store.WriteInt("Mine", 1);
    KeptReplays kept(store);
    EXPECT_EQ(kept.folder(), (dir_ / KeptReplays::kFolder).string());
    fs::create_directories(kept.folder());
    // Files the game did not write, in the folder and beside it.
    const std::vector<fs::path> others = {
        fs::path(kept.folder()) / "notes.txt", fs::path(kept.folder()) / "bout-1.grimreplay",
        fs::path(kept.folder()) / "bout-0000000x.grimreplay", dir_ / "photo.png"};
    for (const fs::path& p : others)
        std::ofstream(p) << "mine";

    for (int n = 1; n <= 7; ++n)
        ASSERT_TRUE(kept.Keep(Bout(n, 30)).ok());
    EXPECT_EQ(Numbers(kept), (std::vector<int>{7, 6, 5, 4, 3})) << "the five newest, newest first";

    // Large bouts: the byte cap holds before the count does, and the newest stays even alone.
    std::size_t largeFrames = 10000;
    while (EncodeReplay(Bout(8, largeFrames)).size() * 3 <= KeptReplays::kMaxTotalBytes)
        largeFrames *= 2;
    ASSERT_LT(EncodeReplay(Bout(8, largeFrames)).size(), KeptReplays::kMaxTotalBytes);
    for (int n = 8; n <= 10; ++n)
        ASSERT_TRUE(kept.Keep(Bout(n, largeFrames)).ok());
    const std::vector<KeptReplay> list = kept.List();
    std::uintmax_t total = 0;
    for (const KeptReplay& k : list)
        total += fs::file_size(k.path);
    EXPECT_LE(total, KeptReplays::kMaxTotalBytes);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().bout, 10);
    EXPECT_EQ(list.front().fighter, "Sable");
    EXPECT_EQ(list.front().opponent, "Kael");
    EXPECT_LT(list.size(), 4u);

    for (const fs::path& p : others)
        EXPECT_EQ(ReadAll(p), "mine") << p;
    EXPECT_EQ(store.ReadInt("Mine"), 1);
}

TEST_F(Kept, LeavesOutAFileThatCannotBePlayed) {
    gh::SettingsStore store(dir_.string());
    KeptReplays kept(store);
    ASSERT_TRUE(kept.Keep(Bout(1, 30)).ok());
    ASSERT_TRUE(kept.Keep(Bout(2, 30)).ok());
    const std::string good = ReadAll(kept.List().front().path);
    std::string newer = good;
    newer.replace(0, std::string("grimhollow-replay 2").size(), "grimhollow-replay 9");
    ReplayFile whole = Bout(3, 30);
    whole.bout.reset();
    const std::string bad[] = {"PK\x03\x04 a zip", good.substr(0, good.size() - 5), newer,
                               EncodeReplay(whole)};
    int number = 3;
    for (const std::string& bytes : bad) {
        char name[32];
        std::snprintf(name, sizeof name, "bout-%08d.grimreplay", number++);
        std::ofstream(fs::path(kept.folder()) / name, std::ios::binary) << bytes;
    }
    EXPECT_EQ(Numbers(kept), (std::vector<int>{2, 1}));
    // A bout kept after them is listed; the bad files stay until the caps remove them as the oldest.
    ASSERT_TRUE(kept.Keep(Bout(9, 30)).ok());
    EXPECT_EQ(Numbers(kept), (std::vector<int>{9}));
}

TEST_F(Kept, AStoreInMemoryOrAFolderInTheWayKeepsNone) {
    gh::SettingsStore memory(gh::SettingsStore::InMemory{}, nullptr);
    KeptReplays none(memory);
    EXPECT_FALSE(none.Keep(Bout(1, 30)).ok());
    EXPECT_TRUE(none.List().empty());

    // A file where the folder would be: nothing is written and the file stays.
    gh::SettingsStore store(dir_.string());
    std::ofstream(dir_ / KeptReplays::kFolder) << "mine";
    KeptReplays blocked(store);
    const gh::Status kept = blocked.Keep(Bout(1, 30));
    EXPECT_FALSE(kept.ok());
    EXPECT_NE(kept.reason().find("cannot make"), std::string::npos) << kept.reason();
    EXPECT_TRUE(blocked.List().empty());
    EXPECT_EQ(ReadAll(dir_ / KeptReplays::kFolder), "mine");
}

} // namespace
