/*
 * Exercises a store of ints and texts kept in an SQLite file, through its public calls and then
 * through what it leaves on disk and in the trace. The fixture gives each test a temporary folder
 * and gathers the events of stores opened with its trace; a "log" event is the store's complaint,
 * so an empty log list means nothing went wrong. Values are usually read back through a second
 * store, since the first could answer from memory. Crashes, rival copies and users without rights
 * are played by forked children, and storage failures by a faulty SQLite file layer. Across them a
 * sound file must stay as it was when it cannot be saved, a damaged one is set aside whole, and
 * changes that cannot reach the disk still serve the run.
 */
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
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/engine/Engine.h"
#include "tests/support/FaultyVfs.h"

namespace fs = std::filesystem;

namespace {

// A file that is not there reads as an empty string, so callers for whom the difference matters
// check that it exists first.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes can be read by
    // others on the next line.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// Runs `body` in a child process that ends with exit code 0 after it; returns the child's pid.
pid_t Spawn(const std::function<void()>& body) {
    // The child works on a copy of the parent's memory: `body` may capture by reference, but what
    // it changes there never reaches the parent. Results have to come back through the file, a
    // pipe or the exit code.
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        // Leaves without exit handlers, static destructors or a flush of stdio buffers, which
        // belong to the test program and would otherwise run or be written a second time.
        _exit(0);
    }
    return pid;
}

// Returns the raw wait status and not an exit code; callers take it apart with WIFEXITED,
// WEXITSTATUS and WIFSIGNALED.
int WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the folder's
        // name is read back from that string.
        std::string pattern = (fs::temp_directory_path() / "gh-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        trace_.AddListener([this](const gh::TraceEvent& e) { events_.push_back(e); });
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path File() const { return dir_ / "settings.db"; }
    // The store is given the address of trace_, so a store opened here must not outlive the test.
    gh::SettingsStore Open() { return gh::SettingsStore(dir_.string(), &trace_); }

    // events_ also holds a "store" event for each write, so the complaints have to be picked out
    // by kind.
    std::vector<std::string> Logs() const {
        std::vector<std::string> texts;
        for (const gh::TraceEvent& e : events_) {
            if (e.kind == "log") texts.push_back(e.FieldText("text"));
        }
        return texts;
    }
    /// The files the store has moved aside in `dir` (the test's own by default), sorted by name.
    std::vector<fs::path> MovedAside(const fs::path& dir = {}) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.empty() ? dir_ : dir)) {
            const std::string name = entry.path().filename().string();
            // A moved file may bring its journal files along under the same name; they are skipped
            // so that one damaged settings file counts once.
            if (name.starts_with("settings.db.damaged-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                found.push_back(entry.path());
        }
        // Directory iteration comes in no particular order.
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
    // ReadInt answers 0 for a missing key as well as for a stored 0; FindInt is the call that
    // tells them apart.
    EXPECT_EQ(store.FindInt("Tutorial"), std::nullopt);
    store.Delete("FreeModeLock");
    EXPECT_FALSE(store.Has("FreeModeLock"));
    EXPECT_EQ(store.path(), File().string());
    EXPECT_TRUE(Logs().empty());
}

TEST_F(SettingsStoreTest, IntsAreCreatedAndReplaced) {
    gh::SettingsStore store = Open();
    // 0 is among the values because it must still count as present, and the two limits show that
    // nothing is narrowed on the way to SQLite and back. Each value replaces the one before it
    // under the same key.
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
    // An empty text is an entry like any other, not a missing one.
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
    // The second delete finds nothing and must pass as quietly as the first.
    store.Delete("car2");
    EXPECT_FALSE(store.Has("car2"));
    EXPECT_EQ(store.ReadInt("TotalScore"), 9);
    store.WriteInt("car1", 3); // a deleted key can come back
    EXPECT_EQ(store.ReadInt("car1"), 3);
}

TEST_F(SettingsStoreTest, KeysAreExactTextEvenWhenTheyLookLikeSql) {
    // The last key is built with its length, 3 + 1 + 6 = 10 bytes, since a plain literal would end
    // at the NUL and become "nul". The first two differ in case only.
    const std::vector<std::string> keys = {
        "Tutorial",     "tutorial", "x'); DROP TABLE settings; --", "\" OR 1=1 --", "%", "_", "*", "?1", "",
        "with spaces ", "кошка",    std::string("nul\0inside", 10)};
    {
        gh::SettingsStore store = Open();
        EXPECT_FALSE(store.Has("%")); // no pattern matching
        // Each key gets a number of its own, so two keys that fell together would show: if case
        // were ignored, "Tutorial" would read 101, written for "tutorial", and not 100.
        for (std::size_t i = 0; i < keys.size(); ++i)
            store.WriteInt(keys[i], static_cast<int>(i) + 100);
        EXPECT_FALSE(store.Has("TUTORIAL"));
        // Would be found if the key with the NUL inside had been cut short there.
        EXPECT_FALSE(store.Has("nul"));
    }
    gh::SettingsStore reopened = Open(); // the table is still there, every key kept apart
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(reopened.ReadInt(keys[i]), static_cast<int>(i) + 100) << i;
    EXPECT_TRUE(Logs().empty());
}

TEST_F(SettingsStoreTest, MissingDataDirectoryIsCreated) {
    // None of the three levels exists, so the store has to create the whole chain.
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
        // Deleted after being written, to show that a deletion lasts as well as a value does.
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
            // Held by a bare pointer so that the child can leave without running the destructor;
            // _exit in Spawn then ends the process with the database still open.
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

// Children write numbered keys as fast as they can and report each index through a pipe once its
// write has returned; the parent kills them at a chosen moment. Whatever was reported must be in
// the file at the end. A write that was under way when the kill came may be there or not, and is
// not checked.
TEST_F(SettingsStoreTest, WriterKilledAtRandomMomentsLosesNoReturnedWrite) {
    // A fixed seed gives the same series of delays in each run of the test.
    std::mt19937 random(1234);
    std::vector<std::pair<std::string, int>> reported;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The round is part of the key, so a later round cannot cover up a value that an earlier
        // one lost.
        const std::string prefix = std::to_string(round) + ":";
        const pid_t child = Spawn([&] {
            close(fds[0]);
            gh::Trace trace;
            bool troubled = false; // any log line means a write may not have been kept
            trace.AddListener([&](const gh::TraceEvent& e) { troubled = troubled || e.kind == "log"; });
            gh::SettingsStore store(dir_.string(), &trace);
            for (std::int32_t i = 0;; ++i) {
                store.WriteInt(prefix + std::to_string(i), i);
                // Sent only after WriteInt has returned, and as -1 once the store has logged
                // anything, so a write that was merely kept in memory is not taken for a saved
                // one.
                const std::int32_t report = troubled ? -1 : i;
                if (write(fds[1], &report, sizeof report) != sizeof report || troubled) _exit(1);
            }
        });
        // The parent must drop its copy of the write end: a pipe reports its end only when no
        // writer is left, and the draining loop below would otherwise wait forever after the child
        // is dead.
        close(fds[1]);
        ASSERT_GT(child, 0); // kill(-1) would reach every process
        // The random moment is counted from the first returned write, so that a loaded machine
        // still kills the writer while it writes rather than before it has begun.
        std::int32_t report = 0;
        ASSERT_EQ(read(fds[0], &report, sizeof report), static_cast<ssize_t>(sizeof report));
        ASSERT_GE(report, 0) << "a write failed in round " << round;
        reported.emplace_back(prefix + std::to_string(report), report);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<>(0, 15000)(random)));
        kill(child, SIGKILL);
        const int status = WaitFor(child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        // Collects the reports that were still in the pipe at the kill. A 4-byte write to a pipe
        // is atomic, so there is no half report to deal with.
        while (read(fds[0], &report, sizeof report) == sizeof report) {
            ASSERT_GE(report, 0) << "a write failed in round " << round;
            reported.emplace_back(prefix + std::to_string(report), report);
        }
        close(fds[0]);
    }
    ASSERT_FALSE(reported.empty());
    // Opened after all the rounds, so the file has been through 30 kills, each followed by another
    // process opening it.
    gh::SettingsStore store = Open();
    for (const auto& [key, value] : reported)
        ASSERT_EQ(store.ReadInt(key), value) << key;
    EXPECT_TRUE(Logs().empty());
    EXPECT_TRUE(MovedAside().empty());
}

/// A sound settings file holding the policy acceptance and a name, closed as the game closes it.
void MakeSoundSettings(const fs::path& dir) {
    gh::SettingsStore store(dir.string());
    // 200 texts of 60 bytes are 12,000 bytes before keys and overhead, which carries the file past
    // the three pages of 4096 bytes that the corrupt-page helper asks for.
    for (int i = 0; i < 200; ++i)
        store.WriteString("filler" + std::to_string(i), std::string(60, 'v'));
    store.WriteInt("PrivacyPolicy", 1);
    store.WriteString("PlayerName", "Ann");
}

void Execute(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Only an EXPECT, so that the connection is closed even when the statement fails.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

/// Makes a sound SQLite database that belongs to some other program.
void MakeForeignDatabase(const fs::path& file) {
    // Nothing is wrong with this file as a database; it just has no table of ours and none of our
    // marks.
    Execute(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 3);");
}

/// Overwrites a page in the middle of a sound settings file.
void MakeCorruptSettings(const fs::path& dir) {
    MakeSoundSettings(dir);
    std::string bytes = ReadBytes(dir / "settings.db");
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Bytes 4096 to 8191 are the second page. The first, with the SQLite header, is left whole, so
    // the file still looks like a database when opened and the damage shows only in its content.
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\x5a');
    WriteBytes(dir / "settings.db", bytes);
}

using gh::testing::StorageFault;

/// What becomes of the stored values: kept and used (the file left exactly as it was), or the
/// file moved aside as damaged and a fresh one made, or a fresh file where there was nothing, or
/// nothing usable read from a file that is still left exactly as it was.
enum class Outcome { Kept, MovedAside, Fresh, LeftAlone };

/// The names in `dir` with their sizes: what a run left beside the settings.
std::map<std::string, std::uintmax_t> Listing(const fs::path& dir) {
    std::map<std::string, std::uintmax_t> names;
    // A folder counts as size 0. Comparing two listings catches a journal file left behind as well
    // as a settings file that grew.
    for (const auto& entry : fs::directory_iterator(dir))
        names[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return names;
}

// Every way the settings file or the storage under it can fail at start-up.
TEST_F(SettingsStoreTest, FaultTableKeepsEverySoundFileAndMovesAsideOnlyADamagedOne) {
    // `make` prepares the folder on healthy storage; `fault`, where there is one, is put in place
    // only after that and covers just the store under test.
    struct FaultCase {
        const char* name;
        std::function<void(const fs::path& dir)> make;
        std::optional<StorageFault> fault;
        Outcome outcome;
    };
    const FaultCase cases[] = {
        {"disk full at start-up", MakeSoundSettings, StorageFault::DiskFull, Outcome::Kept},
        {"read-only file", MakeSoundSettings, StorageFault::ReadOnlyFile, Outcome::Kept},
        {"read-only folder", MakeSoundSettings, StorageFault::ReadOnlyFolder, Outcome::Kept},
        {"folder not writable", MakeSoundSettings, StorageFault::FolderNotWritable, Outcome::Kept},
        {"newer version",
         [](const fs::path& dir) {
             MakeSoundSettings(dir);
             // Above the 1 that the case of our own file with another table sets. The content is
             // sound, so the file is read but must not be changed.
             Execute(dir / "settings.db", "PRAGMA user_version = 2");
         },
         std::nullopt, Outcome::Kept},
        {"garbage", [](const fs::path& dir) { WriteBytes(dir / "settings.db", std::string(5000, '\x07')); },
         std::nullopt, Outcome::MovedAside},
        {"garbage with a journal",
         [](const fs::path& dir) {
             WriteBytes(dir / "settings.db", "not a database at all");
             // The journal has to move together with its database; left behind, it would lie
             // beside the fresh file under that file's name.
             WriteBytes(dir / "settings.db-wal", std::string(4000, '\x33'));
         },
         std::nullopt, Outcome::MovedAside},
        {"truncated",
         [](const fs::path& dir) {
             MakeSoundSettings(dir);
             // The header still gives the full page count, so half the pages it speaks of are
             // gone.
             fs::resize_file(dir / "settings.db", fs::file_size(dir / "settings.db") / 2);
         },
         std::nullopt, Outcome::MovedAside},
        {"corrupt page", MakeCorruptSettings, std::nullopt, Outcome::MovedAside},
        {"another program's database", [](const fs::path& dir) { MakeForeignDatabase(dir / "settings.db"); },
         std::nullopt, Outcome::MovedAside},
        {"ours, with a table of another shape",
         [](const fs::path& dir) {
             Execute(dir / "settings.db",
                     "CREATE TABLE settings(name TEXT); PRAGMA application_id = 1195917908;"
                     "PRAGMA user_version = 1;");
         },
         std::nullopt, Outcome::LeftAlone},
        {"0-byte", [](const fs::path& dir) { WriteBytes(dir / "settings.db", ""); }, std::nullopt,
         Outcome::Fresh},
        {"directory in its place", [](const fs::path& dir) { fs::create_directory(dir / "settings.db"); },
         std::nullopt, Outcome::MovedAside},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dir_ / c.name;
        const fs::path file = dir / "settings.db";
        fs::create_directories(dir);
        c.make(dir);
        // False for the case with a directory in the file's place, which has no bytes to compare.
        const bool isFile = fs::is_regular_file(file);
        const std::string before = isFile ? ReadBytes(file) : std::string();
        const std::string journalBefore =
            fs::exists(dir / "settings.db-wal") ? ReadBytes(dir / "settings.db-wal") : "";
        const auto listingBefore = Listing(dir);
        // The fixture gathers events for the whole test, so those of the case before must go
        // first.
        events_.clear();
        std::string notice, secondNotice;
        {
            std::optional<gh::testing::FaultyVfs> faulty;
            // Declared before the store and so destroyed after it: the fault also covers the
            // closing of the store, and is gone when the file is reopened below.
            if (c.fault) faulty.emplace(*c.fault);
            gh::SettingsStore store(dir.string(), &trace_);
            EXPECT_EQ(store.ReadInt("PrivacyPolicy"), c.outcome == Outcome::Kept ? 1 : 0);
            EXPECT_EQ(store.Has("PlayerName"), c.outcome == Outcome::Kept);
            // The run sees its own changes, saved or not.
            store.WriteInt("Tutorial", 1);
            EXPECT_EQ(store.ReadInt("Tutorial"), 1);
            // Taking the notice also clears it, so the second call must come back empty.
            notice = store.TakeResetNotice();
            secondNotice = store.TakeResetNotice();
        }
        EXPECT_EQ(secondNotice, "") << "the player is told once";
        // Taken after the store has closed and before the next one opens, as an open store may
        // have journal files of its own here.
        const auto listingAfter = Listing(dir);
        const std::vector<std::string> logs = Logs();
        const std::vector<fs::path> aside = MovedAside(dir);
        gh::SettingsStore reopened(dir.string());
        switch (c.outcome) {
        case Outcome::Kept:
        case Outcome::LeftAlone:
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(ReadBytes(file), before) << "a sound file is left exactly as it was";
            EXPECT_EQ(listingAfter, listingBefore) << "and nothing is left beside it";
            EXPECT_EQ(notice, "");
            // One warning for the whole run, although both the opening and the write came up
            // against the fault.
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_NE(logs[0].find("settings cannot be saved"), std::string::npos) << logs[0];
            // Tutorial read as 1 in the run before, from memory; this store goes to the file and
            // does not find it.
            EXPECT_FALSE(reopened.Has("Tutorial")) << "changes were kept for the run only";
            EXPECT_EQ(reopened.ReadInt("PrivacyPolicy"), c.outcome == Outcome::Kept ? 1 : 0);
            break;
        case Outcome::MovedAside:
            ASSERT_EQ(aside.size(), 1u);
            if (isFile) {
                EXPECT_EQ(ReadBytes(aside[0]), before);
            }
            if (!journalBefore.empty()) {
                // The journal keeps its suffix after the new name, so SQLite would still pair it
                // with the moved database.
                EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), journalBefore);
            }
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_NE(logs[0].find("damaged"), std::string::npos) << logs[0];
            EXPECT_NE(logs[0].find(aside[0].filename().string()), std::string::npos) << logs[0];
            EXPECT_EQ(notice, "Your settings could not be read and were reset; the old file is kept as " +
                                  aside[0].string());
            // The fresh file is sound: it keeps its entries and is not moved aside again.
            EXPECT_EQ(reopened.ReadInt("Tutorial"), 1);
            EXPECT_EQ(MovedAside(dir).size(), 1u);
            break;
        case Outcome::Fresh:
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(notice, "");
            // The streamed part is evaluated only when the check fails, and then there is a first
            // log to show.
            EXPECT_TRUE(logs.empty()) << logs[0];
            EXPECT_EQ(reopened.ReadInt("Tutorial"), 1);
            break;
        }
    }
}

TEST_F(SettingsStoreTest, AFileThatStopsTakingWritesServesTheRunFromMemory) {
    MakeSoundSettings(dir_);
    // A format write version above 2: SQLite reads the file but refuses to change it.
    std::string bytes = ReadBytes(File());
    // Byte 18 of the header is the write version and byte 19 the read version. Only the first is
    // raised, so reading goes on as before.
    bytes[18] = 7;
    WriteBytes(File(), bytes);
    {
        gh::SettingsStore store = Open();
        EXPECT_EQ(store.ReadInt("PrivacyPolicy"), 1);
        // None of these changes reaches the file. The store lays them over it: the newer Tutorial
        // wins, the deletion hides an entry that is still stored, and PlayerName, which was not
        // touched, comes from the file.
        store.WriteInt("Tutorial", 1);
        store.WriteInt("Tutorial", 0);
        store.Delete("PrivacyPolicy");
        EXPECT_TRUE(store.Has("Tutorial"));
        EXPECT_EQ(store.ReadInt("Tutorial"), 0);
        EXPECT_FALSE(store.Has("PrivacyPolicy"));
        EXPECT_TRUE(store.Has("PlayerName"));
    }
    EXPECT_EQ(ReadBytes(File()), bytes);
    EXPECT_TRUE(MovedAside().empty());
    const std::vector<std::string> logs = Logs();
    // Three changes were refused, but the warning is given once.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& line) {
                                return line.find("settings cannot be saved") != std::string::npos;
                            }),
              1);
}

TEST_F(SettingsStoreTest, TheGameSaysInOneLineOnStandardErrorWhatBecameOfTheSettings) {
    struct StderrCase {
        const char* name;
        std::function<void(const fs::path& dir)> make;
        const char* said;
    };
    const StderrCase cases[] = {
        {"a file of a newer version",
         [](const fs::path& dir) {
             MakeSoundSettings(dir);
             Execute(dir / "settings.db", "PRAGMA user_version = 2");
         },
         "settings cannot be saved"},
        {"a damaged file",
         [](const fs::path& dir) { WriteBytes(dir / "settings.db", std::string(8192, '\x07')); },
         "is damaged (file is not a database); moved it to "},
    };
    for (const StderrCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dir_ / c.name;
        fs::create_directories(dir);
        c.make(dir);
        const std::string before = ReadBytes(dir / "settings.db");
        // Kept outside the case's own folder, so that it does not lie among the settings files;
        // the second case overwrites it.
        const fs::path err = dir_ / "stderr.txt";
        // The paths are quoted because the case names, which are folder names too, contain spaces.
        const std::string cmd = std::string(GH_GAME_BINARY) + " --headless --max-frames 3 --data-dir '" +
                                dir.string() + "' 2>'" + err.string() + "' >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::string said = ReadBytes(err);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // Counts line ends, so a second message from any part of the game would fail the test.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        const bool moved = MovedAside(dir).size() == 1;
        EXPECT_EQ(moved, std::string(c.name) == "a damaged file");
        if (moved) {
            EXPECT_EQ(ReadBytes(MovedAside(dir)[0]), before);
        } else {
            EXPECT_EQ(ReadBytes(dir / "settings.db"), before);
        }
    }
}

TEST_F(SettingsStoreTest, EachDamagedFileIsKeptUnderItsOwnName) {
    for (int i = 0; i < 3; ++i) {
        // From the second round on this overwrites the sound file that the store of the round
        // before had made.
        WriteBytes(File(), "garbage " + std::to_string(i));
        gh::SettingsStore store = Open();
    }
    const std::vector<fs::path> aside = MovedAside();
    ASSERT_EQ(aside.size(), 3u);
    // Three names alone would not show that the contents survived; the set holds three texts only
    // if no moved file replaced another.
    std::set<std::string> contents;
    for (const fs::path& file : aside)
        contents.insert(ReadBytes(file));
    EXPECT_EQ(contents, (std::set<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST_F(SettingsStoreTest, UnusableDirectoryFallsBackToMemory) {
    // A plain file where a folder is needed: nothing can be created beneath it, even by root.
    WriteBytes(dir_ / "plain-file", "x");
    for (const std::string& dataDir : {(dir_ / "plain-file" / "grimhollow").string(), std::string()}) {
        events_.clear();
        gh::SettingsStore store(dataDir, &trace_);
        // An empty path is how the store says that there is no file behind it.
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
    // Five calls, three events: the two reads add none, and the deletion is traced although its
    // key was never there.
    ASSERT_EQ(events_.size(), 3u);
    const std::vector<std::pair<const char*, gh::TraceValue>> expected = {
        {"int", std::int64_t{1}}, {"string", std::string("Tiger")}, {"delete", nullptr}};
    const char* keys[] = {"Tutorial", "PlayerName", "FreeModeLock"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events_[i].kind, "store");
        EXPECT_EQ(events_[i].FieldText("op"), expected[i].first);
        EXPECT_EQ(events_[i].FieldText("key"), keys[i]);
        // A deletion does have a "value" field, and its content is null; the field being absent
        // would be something else.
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
    // Building the engine touches nothing on disk; the file comes with the first call of
    // settings().
    EXPECT_FALSE(fs::exists(File()));
    engine.settings().WriteInt("Tutorial", 1);
    EXPECT_EQ(&engine.settings(), &engine.settings());
    EXPECT_EQ(engine.settings().path(), File().string());
    EXPECT_EQ(stored, std::vector<std::string>{"Tutorial"});
    // A second store on the same folder while the engine's is still open, so the write must
    // already be visible to other connections.
    EXPECT_EQ(Open().ReadInt("Tutorial"), 1);
}

} // namespace

namespace {

/// Runs `body` in a child process as a player would run the game: as root, it drops to an
/// ordinary user first, since root writes through a file's read-only mode. Returns whether the
/// child's expectations held (it prints those that did not).
bool AsAPlayer(const fs::path& dir, const std::function<void()>& body) {
    // Used as both user and group number; chown and setuid take it as a number, without looking up
    // an account.
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        // mkdtemp makes its folder for the owner alone. The player needs the search permission on
        // it to reach `dir`, but not the right to list it.
        fs::permissions(dir.parent_path(),
                        fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        // Only the folder changes hands, not the files in it, so a file root has put there stays
        // root's.
        if (chown(dir.c_str(), kNobody, kNobody) != 0) return false;
    }
    const pid_t child = Spawn([&] {
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        body();
        // Failed expectations are recorded in the child's memory only, so the exit code has to
        // carry them over. This leaves before Spawn's own exit with 0 is reached.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    });
    const int status = WaitFor(child);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SettingsStoreTest, AReadOnlyFileIsReadWithNothingLeftBesideAndSavesOnceWritableAgain) {
    // A folder below dir_, because AsAPlayer opens up the parent of the folder it is given.
    const fs::path dir = dir_ / "player";
    fs::create_directory(dir);
    const fs::path file = dir / "settings.db";
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    EXPECT_TRUE(AsAPlayer(dir, [&] {
        MakeSoundSettings(dir);
        fs::permissions(file, readOnly);
        const std::string before = ReadBytes(file);
        {
            gh::Trace trace;
            std::vector<std::string> warnings;
            trace.AddListener([&](const gh::TraceEvent& e) { warnings.push_back(e.FieldText("text")); });
            gh::SettingsStore store(dir.string(), &trace);
            EXPECT_EQ(store.ReadInt("PrivacyPolicy"), 1);
            store.WriteInt("Tutorial", 1);
            EXPECT_EQ(store.ReadInt("Tutorial"), 1);
            ASSERT_EQ(warnings.size(), 2u); // the warning, and the write's trace event
            EXPECT_NE(warnings[0].find(file.string() + " cannot be written"), std::string::npos)
                << warnings[0];
        }
        // Exactly one file of the old size: a read through plain SQLite would have left journal
        // files here, as the next step does on purpose.
        EXPECT_EQ(Listing(dir), (std::map<std::string, std::uintmax_t>{{"settings.db", before.size()}}));
        EXPECT_EQ(ReadBytes(file), before);

        // Journal files that an older game's read left, with the read-only file's mode.
        sqlite3* reader = nullptr;
        // The file is in WAL mode, so even a read-only connection creates the journal files, and
        // on closing it cannot clear them away.
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(reader, "SELECT count(*) FROM settings", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(reader);
        ASSERT_TRUE(fs::exists(dir / "settings.db-shm"));
        // Confirms the setting before relying on it: the leftover must lack the write permission,
        // or the rest would not test what it is meant to.
        ASSERT_EQ(fs::status(dir / "settings.db-shm").permissions() & fs::perms::owner_write,
                  fs::perms::none);

        // The player makes the file writable again: the next run saves.
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        {
            gh::Trace trace;
            std::vector<std::string> logs;
            trace.AddListener([&](const gh::TraceEvent& e) {
                if (e.kind == "log") logs.push_back(e.FieldText("text"));
            });
            // The settings file can be written again but the leftovers beside it still cannot; the
            // store has to get past them without a complaint.
            gh::SettingsStore store(dir.string(), &trace);
            store.WriteInt("Tutorial", 1);
            EXPECT_TRUE(logs.empty()) << logs[0];
            EXPECT_EQ(store.path(), file.string());
        }
        EXPECT_EQ(gh::SettingsStore(dir.string()).ReadInt("Tutorial"), 1);
    })) << "as a player";
}

TEST_F(SettingsStoreTest, ALockHeldByAnotherProgramHoldsWritesBackUntilItIsGone) {
    struct LockCase {
        const char* name;
        const char* lock; // what the other program runs and holds
        bool beforeOpening;
    };
    // In WAL mode a plain BEGIN EXCLUSIVE keeps other writers out but lets them read. The
    // exclusive locking mode of the second case shuts out readers too, so there the store cannot
    // even look into the file as it opens.
    const LockCase cases[] = {
        {"a write transaction while the game runs", "BEGIN EXCLUSIVE", false},
        {"an exclusive hold through the game's start-up",
         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM settings", true},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dir_ / c.name;
        fs::create_directories(dir);
        MakeSoundSettings(dir);
        events_.clear();
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &other), SQLITE_OK);
        const auto lock = [&] {
            ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
        };
        // Optional, so that the same code can construct the store before or after the lock is
        // taken.
        std::optional<gh::SettingsStore> store;
        if (c.beforeOpening) lock();
        store.emplace(dir.string(), &trace_);
        if (!c.beforeOpening) lock();
        // A replaced int, a deletion and a text: held writes must keep their order, so that
        // Tutorial ends as 0 and not 1, and reads must see them while the file does not have them
        // yet.
        store->WriteInt("Tutorial", 1);
        store->WriteInt("Tutorial", 0);
        store->Delete("PlayerName");
        store->WriteString("Name", "Ann");
        EXPECT_TRUE(store->holdsWrites());
        EXPECT_EQ(store->FindInt("Tutorial"), 0);
        EXPECT_FALSE(store->Has("PlayerName"));
        EXPECT_TRUE(store->Has("Name"));
        // Trying while the lock is still there must lose nothing: the writes simply go on being
        // held.
        store->SaveHeldWrites();
        EXPECT_TRUE(store->holdsWrites()) << "saved under the other program's lock";

        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        // The commit alone does not free the second case, since a connection in exclusive locking
        // mode keeps its lock until it closes.
        sqlite3_close(other);
        store->SaveHeldWrites();
        EXPECT_FALSE(store->holdsWrites());
        // Reads through a store of its own, which knows nothing of the held writes, so these
        // values come from the file.
        gh::SettingsStore reader(dir.string());
        EXPECT_EQ(reader.FindInt("Tutorial"), 0);
        EXPECT_FALSE(reader.Has("PlayerName"));
        EXPECT_TRUE(reader.Has("Name"));
        EXPECT_EQ(reader.ReadInt("PrivacyPolicy"), 1);
        store.reset();
        // A lock is a delay and not a failure, so no line may claim that the settings cannot be
        // saved.
        for (const std::string& line : Logs())
            EXPECT_EQ(line.find("cannot be saved"), std::string::npos) << line;
    }
}

TEST_F(SettingsStoreTest, TwoCopiesStartingTogetherOnAnEmptyFolderBothSave) {
    for (int round = 0; round < 40; ++round) {
        const fs::path dir = dir_ / std::to_string(round);
        // Nothing is ever written to this pipe. A child's read returns when the last write end is
        // closed, which lets both go at the same moment.
        int barrier[2];
        ASSERT_EQ(pipe(barrier), 0);
        pid_t copies[2];
        for (int copy = 0; copy < 2; ++copy) {
            copies[copy] = Spawn([&, copy] {
                // Without this the child would itself keep the pipe open and wait for good.
                close(barrier[1]);
                char go = 0;
                (void)read(barrier[0], &go, 1); // both start when the barrier closes
                gh::Trace trace;
                bool troubled = false;
                trace.AddListener([&](const gh::TraceEvent& e) { troubled = troubled || e.kind == "log"; });
                gh::SettingsStore store(dir.string(), &trace);
                store.WriteInt("copy" + std::to_string(copy), 1);
                // Ends without closing the store, so the write must be in the file by the time
                // WriteInt has returned.
                _exit(troubled ? 1 : 0);
            });
            ASSERT_GT(copies[copy], 0);
        }
        close(barrier[0]);
        close(barrier[1]);
        for (const pid_t copy : copies) {
            const int status = WaitFor(copy);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        gh::SettingsStore store(dir.string());
        // Each copy wrote 1 under its own key and a lost one reads as 0, so only a sum of 2 means
        // that both were kept.
        EXPECT_EQ(store.ReadInt("copy0") + store.ReadInt("copy1"), 2) << "round " << round;
    }
}

} // namespace

namespace {

// Another copy of the game writing the file while this one opens it: the opening waits for its
// write lock as every later statement does, on a new file and on one still to switch to WAL.
TEST_F(SettingsStoreTest, OpeningWaitsOutAnotherCopysWriteLock) {
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "an empty folder" : "a file in the rollback journal");
        const fs::path dir = dir_ / (fresh ? "fresh" : "rollback");
        fs::create_directories(dir);
        if (!fresh) {
            MakeSoundSettings(dir);
            // Takes the file back out of WAL mode, so that opening it has to switch the mode and
            // needs a lock for that.
            Execute(dir / "settings.db", "PRAGMA journal_mode = DELETE");
        }
        events_.clear();
        {
            gh::testing::FaultyVfs locked(StorageFault::LockedAtFirst);
            gh::SettingsStore store(dir.string(), &trace_);
            EXPECT_EQ(store.path(), (dir / "settings.db").string());
            store.WriteInt("Tutorial", 1);
            // The write went straight to the file: the lock was waited out during opening, and
            // nothing was put off.
            EXPECT_FALSE(store.holdsWrites());
        }
        EXPECT_TRUE(Logs().empty()) << Logs()[0];
        EXPECT_EQ(gh::SettingsStore(dir.string()).ReadInt("Tutorial"), 1);
    }
}

} // namespace

namespace {

// A journal file the player cannot write (another user's, left by a run as that user) keeps the
// settings from being saved: the message names it, not the settings file.
TEST_F(SettingsStoreTest, TheFileInTheWayIsTheOneNamed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can leave a file the player may not change";
    const fs::path dir = dir_ / "player";
    fs::create_directory(dir);
    // The player makes the settings, so the file and its folder are the player's own and the
    // journal below is the one obstacle.
    ASSERT_TRUE(AsAPlayer(dir, [&] { MakeSoundSettings(dir); }));
    const fs::path journal = dir / "settings.db-wal";
    // Written by the parent, so it belongs to root; with the mode below the player can read it but
    // not change it.
    WriteBytes(journal, "");
    fs::permissions(journal, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(AsAPlayer(dir, [&] {
        gh::Trace trace;
        std::vector<std::string> logs;
        trace.AddListener([&](const gh::TraceEvent& e) {
            if (e.kind == "log") logs.push_back(e.FieldText("text"));
        });
        gh::SettingsStore store(dir.string(), &trace);
        EXPECT_EQ(store.ReadInt("PrivacyPolicy"), 1);
        store.WriteInt("Tutorial", 1);
        EXPECT_EQ(store.ReadInt("Tutorial"), 1);
        ASSERT_EQ(logs.size(), 1u);
        // The settings file's path is the beginning of the journal's, so the search takes in the
        // whole journal name and the space after it.
        EXPECT_NE(logs[0].find("settings cannot be saved, " + journal.string() + " "), std::string::npos)
            << logs[0];
    }));
}

} // namespace
