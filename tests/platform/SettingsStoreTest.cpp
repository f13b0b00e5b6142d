#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <thread>

#include "platform/engine/Engine.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// Runs `body` in a child process that ends with exit code 0 after it; returns the child's pid.
pid_t Spawn(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gh-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        trace_.AddListener([this](const gh::TraceEvent& e) { events_.push_back(e); });
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path File() const { return dir_ / "settings.db"; }
    gh::SettingsStore Open() { return gh::SettingsStore(dir_.string(), &trace_); }

    std::vector<std::string> Logs() const {
        std::vector<std::string> texts;
        for (const gh::TraceEvent& e : events_) {
            if (e.kind == "log") texts.push_back(e.FieldText("text"));
        }
        return texts;
    }
    /// The files the store has moved aside, sorted by name.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("settings.db.damaged-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir_;
    gh::Trace trace_;
    std::vector<gh::TraceEvent> events_;
};

TEST_F(SettingsStoreTest, AbsentKeysReadAsZeroAndDeleteDoesNothing) {
    gh::SettingsStore store = Open();
    EXPECT_FALSE(store.Has("Tutorial"));
    EXPECT_EQ(store.ReadInt("Tutorial"), 0);
    EXPECT_EQ(store.FindInt("Tutorial"), std::nullopt);
    store.Delete("FreeModeLock");
    EXPECT_FALSE(store.Has("FreeModeLock"));
    EXPECT_EQ(store.path(), File().string());
    EXPECT_TRUE(Logs().empty());
}

TEST_F(SettingsStoreTest, IntsAreCreatedAndReplaced) {
    gh::SettingsStore store = Open();
    for (int value : {1, 0, -1, INT_MAX, INT_MIN, 42}) {
        store.WriteInt("Tutorial", value);
        EXPECT_TRUE(store.Has("Tutorial"));
        EXPECT_EQ(store.ReadInt("Tutorial"), value);
        EXPECT_EQ(store.FindInt("Tutorial"), value);
    }
    EXPECT_TRUE(Logs().empty());
}

TEST_F(SettingsStoreTest, TextEntriesExistButReadAsZero) {
    gh::SettingsStore store = Open();
    store.WriteString("PlayerName", "Tiger");
    EXPECT_TRUE(store.Has("PlayerName"));
    EXPECT_EQ(store.ReadInt("PlayerName"), 0);

    EXPECT_EQ(store.FindInt("PlayerName"), std::nullopt) << "a text is no int, not even 0";

    store.WriteString("Digits", "7"); // text that looks like a number is still text
    EXPECT_EQ(store.ReadInt("Digits"), 0);
    EXPECT_EQ(store.FindInt("Digits"), std::nullopt);
    store.WriteString("Empty", "");
    EXPECT_TRUE(store.Has("Empty"));

    store.WriteInt("PlayerName", 5); // an int replaces a text, and back
    EXPECT_EQ(store.ReadInt("PlayerName"), 5);
    store.WriteString("PlayerName", "Tiger");
    EXPECT_EQ(store.ReadInt("PlayerName"), 0);
    EXPECT_TRUE(store.Has("PlayerName"));
}

TEST_F(SettingsStoreTest, DeleteRemovesOnlyItsKey) {
    gh::SettingsStore store = Open();
    store.WriteInt("car1", 1);
    store.WriteString("car2", "x");
    store.WriteInt("TotalScore", 9);
    store.Delete("car1");
    EXPECT_FALSE(store.Has("car1"));
    EXPECT_TRUE(store.Has("car2"));
    store.Delete("car2");
    store.Delete("car2");
    EXPECT_FALSE(store.Has("car2"));
    EXPECT_EQ(store.ReadInt("TotalScore"), 9);
    store.WriteInt("car1", 3); // a deleted key can come back
    EXPECT_EQ(store.ReadInt("car1"), 3);
}

TEST_F(SettingsStoreTest, KeysAreExactTextEvenWhenTheyLookLikeSql) {
    const std::vector<std::string> keys = {
        "Tutorial",     "tutorial", "x'); DROP TABLE settings; --", "\" OR 1=1 --", "%", "_", "*", "?1", "",
        "with spaces ", "кошка",    std::string("nul\0inside", 10)};
    {
        gh::SettingsStore store = Open();
        EXPECT_FALSE(store.Has("%")); // no pattern matching
        for (std::size_t i = 0; i < keys.size(); ++i)
            store.WriteInt(keys[i], static_cast<int>(i) + 100);
        EXPECT_FALSE(store.Has("TUTORIAL"));
        EXPECT_FALSE(store.Has("nul"));
    }
    gh::SettingsStore reopened = Open(); // the table is still there, every key kept apart
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(reopened.ReadInt(keys[i]), static_cast<int>(i) + 100) << i;
    EXPECT_TRUE(Logs().empty());
}

TEST_F(SettingsStoreTest, MissingDataDirectoryIsCreated) {
    const fs::path nested = dir_ / "a" / "b" / "grimhollow";
    gh::SettingsStore store(nested.string(), &trace_);
    store.WriteInt("PrivacyPolicy", 1);
    EXPECT_TRUE(fs::is_regular_file(nested / "settings.db"));
    EXPECT_EQ(store.ReadInt("PrivacyPolicy"), 1);
}

TEST_F(SettingsStoreTest, ValuesSurviveANewStoreOnTheSameDirectory) {
    {
        gh::SettingsStore store = Open();
        store.WriteInt("PrivacyPolicy", 1);
        store.WriteString("PlayerName", "Tiger");
        store.WriteInt("FreeModeLock", 1);
        store.Delete("FreeModeLock");
    }
    gh::SettingsStore store = Open();
    EXPECT_EQ(store.ReadInt("PrivacyPolicy"), 1);
    EXPECT_TRUE(store.Has("PlayerName"));
    EXPECT_FALSE(store.Has("FreeModeLock"));
    EXPECT_TRUE(MovedAside().empty());
}

TEST_F(SettingsStoreTest, ValuesOutliveTheProcessThatWroteThem) {
    // Ending without closing the store is what a crash looks like to the file.
    for (bool closeFirst : {true, false}) {
        const std::string key = closeFirst ? "closed" : "abandoned";
        const pid_t child = Spawn([&] {
            auto* store = new gh::SettingsStore(dir_.string());
            store->WriteInt(key, 7);
            store->WriteString(key + "Name", "Tiger");
            if (closeFirst) delete store;
        });
        ASSERT_GT(child, 0);
        const int status = WaitFor(child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << key;
        gh::SettingsStore store = Open();
        EXPECT_EQ(store.ReadInt(key), 7) << key;
        EXPECT_TRUE(store.Has(key + "Name")) << key;
    }
    EXPECT_TRUE(Logs().empty());
}

TEST_F(SettingsStoreTest, WriterKilledAtRandomMomentsLosesNoReturnedWrite) {
    std::mt19937 random(1234);
    std::vector<std::pair<std::string, int>> reported;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string prefix = std::to_string(round) + ":";
        const pid_t child = Spawn([&] {
            close(fds[0]);
            gh::Trace trace;
            bool troubled = false; // any log line means a write may not have been kept
            trace.AddListener([&](const gh::TraceEvent& e) { troubled = troubled || e.kind == "log"; });
            gh::SettingsStore store(dir_.string(), &trace);
            for (std::int32_t i = 0;; ++i) {
                store.WriteInt(prefix + std::to_string(i), i);
                const std::int32_t report = troubled ? -1 : i;
                if (write(fds[1], &report, sizeof report) != sizeof report || troubled) _exit(1);
            }
        });
        close(fds[1]);
        ASSERT_GT(child, 0); // kill(-1) would reach every process
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<>(0, 15000)(random)));
        kill(child, SIGKILL);
        const int status = WaitFor(child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        std::int32_t report = 0;
        while (read(fds[0], &report, sizeof report) == sizeof report) {
            ASSERT_GE(report, 0) << "a write failed in round " << round;
            reported.emplace_back(prefix + std::to_string(report), report);
        }
        close(fds[0]);
    }
    ASSERT_FALSE(reported.empty());
    gh::SettingsStore store = Open();
    for (const auto& [key, value] : reported)
        ASSERT_EQ(store.ReadInt(key), value) << key;
    EXPECT_TRUE(Logs().empty());
    EXPECT_TRUE(MovedAside().empty());
}

/// Makes a sound SQLite database that belongs to some other program.
void MakeForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 3);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

/// Fills a real settings file with entries, then overwrites a page in its middle.
void MakeCorruptSettings(const fs::path& dir) {
    {
        gh::SettingsStore store(dir.string());
        for (int i = 0; i < 400; ++i)
            store.WriteString("key" + std::to_string(i), std::string(60, 'v'));
    }
    std::string bytes = ReadBytes(dir / "settings.db");
    ASSERT_GT(bytes.size(), 3u * 4096u);
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\x5a');
    WriteBytes(dir / "settings.db", bytes);
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& dir)> make;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedSettingsTest : public SettingsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSettingsTest, IsMovedAsideUnchangedAndTheStoreStartsEmpty) {
    GetParam().make(dir_);
    const bool isFile = fs::is_regular_file(File());
    const std::string before = isFile ? ReadBytes(File()) : std::string();
    const std::string journalBefore =
        fs::exists(dir_ / "settings.db-wal") ? ReadBytes(dir_ / "settings.db-wal") : "";
    {
        gh::SettingsStore store = Open();
        EXPECT_EQ(store.path(), File().string());
        EXPECT_FALSE(store.Has("key1"));
        store.WriteInt("Tutorial", 1);
        EXPECT_EQ(store.ReadInt("Tutorial"), 1);
    }
    const std::vector<fs::path> aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    if (isFile) {
        EXPECT_EQ(ReadBytes(aside[0]), before);
    }
    if (!journalBefore.empty()) {
        EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), journalBefore);
    }
    const std::vector<std::string> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("damaged"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find(aside[0].filename().string()), std::string::npos) << logs[0];

    // The fresh file is sound: it keeps its entries and is not moved aside again.
    gh::SettingsStore reopened = Open();
    EXPECT_EQ(reopened.ReadInt("Tutorial"), 1);
    EXPECT_EQ(MovedAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, DamagedSettingsTest,
    ::testing::Values(
        Damage{"GarbageBytes",
               [](const fs::path& dir) { WriteBytes(dir / "settings.db", std::string(5000, '\x07')); }},
        Damage{"GarbageWithAJournal",
               [](const fs::path& dir) {
                   WriteBytes(dir / "settings.db", "not a database at all");
                   WriteBytes(dir / "settings.db-wal", std::string(4000, '\x33'));
               }},
        Damage{"ForeignSchema", [](const fs::path& dir) { MakeForeignDatabase(dir / "settings.db"); }},
        Damage{"CorruptPage", MakeCorruptSettings},
        Damage{"DirectoryInItsPlace",
               [](const fs::path& dir) { fs::create_directory(dir / "settings.db"); }}),
    [](const ::testing::TestParamInfo<Damage>& param) { return param.param.name; });

TEST_F(SettingsStoreTest, EachDamagedFileIsKeptUnderItsOwnName) {
    for (int i = 0; i < 3; ++i) {
        WriteBytes(File(), "garbage " + std::to_string(i));
        gh::SettingsStore store = Open();
    }
    const std::vector<fs::path> aside = MovedAside();
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (const fs::path& file : aside)
        contents.insert(ReadBytes(file));
    EXPECT_EQ(contents, (std::set<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST_F(SettingsStoreTest, UnusableDirectoryFallsBackToMemory) {
    WriteBytes(dir_ / "plain-file", "x");
    for (const std::string& dataDir : {(dir_ / "plain-file" / "grimhollow").string(), std::string()}) {
        events_.clear();
        gh::SettingsStore store(dataDir, &trace_);
        EXPECT_TRUE(store.path().empty());
        const std::vector<std::string> logs = Logs();
        ASSERT_EQ(logs.size(), 1u) << dataDir;
        EXPECT_NE(logs[0].find("in memory"), std::string::npos) << logs[0];
        store.WriteInt("PrivacyPolicy", 1);
        EXPECT_EQ(store.ReadInt("PrivacyPolicy"), 1);
        store.Delete("PrivacyPolicy");
        EXPECT_FALSE(store.Has("PrivacyPolicy"));
    }
}

TEST_F(SettingsStoreTest, EveryWriteIsTracedAndReadsAreNot) {
    gh::SettingsStore store = Open();
    store.WriteInt("Tutorial", 1);
    store.WriteString("PlayerName", "Tiger");
    store.Delete("FreeModeLock");
    (void)store.Has("Tutorial");
    (void)store.ReadInt("Tutorial");
    ASSERT_EQ(events_.size(), 3u);
    const std::vector<std::pair<const char*, gh::TraceValue>> expected = {
        {"int", std::int64_t{1}}, {"string", std::string("Tiger")}, {"delete", nullptr}};
    const char* keys[] = {"Tutorial", "PlayerName", "FreeModeLock"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events_[i].kind, "store");
        EXPECT_EQ(events_[i].FieldText("op"), expected[i].first);
        EXPECT_EQ(events_[i].FieldText("key"), keys[i]);
        ASSERT_NE(events_[i].Find("value"), nullptr);
        EXPECT_EQ(*events_[i].Find("value"), expected[i].second) << i;
    }
}

TEST_F(SettingsStoreTest, EngineOpensItsStoreInTheConfiguredDirectoryOnFirstUse) {
    gh::EngineConfig config;
    config.dataDir = dir_.string();
    gh::Engine engine(config);
    std::vector<std::string> stored;
    engine.trace().AddListener([&](const gh::TraceEvent& e) {
        if (e.kind == "store") stored.push_back(e.FieldText("key"));
    });
    EXPECT_FALSE(fs::exists(File()));
    engine.settings().WriteInt("Tutorial", 1);
    EXPECT_EQ(&engine.settings(), &engine.settings());
    EXPECT_EQ(engine.settings().path(), File().string());
    EXPECT_EQ(stored, std::vector<std::string>{"Tutorial"});
    EXPECT_EQ(Open().ReadInt("Tutorial"), 1);
}

} // namespace
