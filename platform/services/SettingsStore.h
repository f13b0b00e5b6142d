// Stored settings: a small persistent key-value store of ints and strings that outlives launches.
//
//   SettingsStore(dir, trace)      opens or creates `settings.db` in `dir`
//   Has / ReadInt / FindInt        reads
//   WriteInt / WriteString / Delete  writes, each durable when it returns (or held, below)
//   SaveHeldWrites                 saves writes another program's lock held back (once a frame)
//   TakeResetNotice                what to tell the player once after a damaged file was reset
//
// The entries live in SQLite (WAL journal, synchronous=NORMAL): each write is its own
// transaction, so a crash of the process never loses a write that has returned. Keys are exact,
// case-sensitive text and only ever reach SQLite as bound parameters.
//
// The store never fails its caller, and never throws away a sound file. Only a file that is bad
// in itself (SQLite does not take it for a database, it fails its integrity check, it belongs to
// another program, or a directory stands in its place) is moved aside, kept under
// `settings.db.damaged-<unix time>` and never deleted, and the store starts empty; that is said
// on standard error and, through TakeResetNotice, once to the player. A sound file that cannot be
// written (a full disk, a read-only file or folder, no permission, an I/O error, a file of a newer
// version of the game, a table not of our shape) is left exactly as it is, and nothing is left
// beside it: its entries are read into memory and the game plays on with them, changes lasting
// for the run; a file that stops taking writes during the run is treated the same from then on.
// When there is nothing to read either, the store keeps its entries in memory. Settings that
// will not be saved are said once on standard error whatever the log settings, naming the file
// in the way; the other cases, and a write that SQLite refuses, write a log line.
//
// Another copy of the game, or any program, may hold the file's lock for a while. Opening waits
// for it as every statement does (kBusyTimeoutMs); a write that still finds it locked is held in
// memory, where reads see it, and saved by SaveHeldWrites once the lock is gone (a file locked
// through all of start-up is read as it stands and opened then too). Closing the store waits for
// held writes once more, and says so when they are lost.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/files/AppFiles.h"

namespace gh {

class SettingsStore {
  public:
    /// The store's file in its data directory.
    static constexpr const char* kFileName = kSettingsFileName;

    /// Opens `dataDir/settings.db`, creating the directory (and its parents) when missing. An
    /// empty `dataDir` keeps the entries in memory. Writes are traced as `store` events and log
    /// lines go to `trace`; without one, log lines go through gh::Log and nothing is traced.
    explicit SettingsStore(const std::string& dataDir, Trace* trace = nullptr);
    /// A store in memory by choice (a replay's): said in a log line only, as nothing is lost.
    struct InMemory {};
    SettingsStore(InMemory, Trace* trace);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// True when an entry of `key` exists, whatever its type.
    bool Has(std::string_view key);
    /// The stored int; 0 when the key is absent or holds anything but a 32-bit int.
    int ReadInt(std::string_view key);
    /// The stored int; none when the key is absent or holds anything but a 32-bit int (for values
    /// whose default is not 0).
    std::optional<int> FindInt(std::string_view key);
    /// Creates or replaces the entry.
    void WriteInt(std::string_view key, int value);
    /// Creates or replaces the entry.
    void WriteString(std::string_view key, std::string_view text);
    /// Removes the entry; an absent key is left as it is.
    void Delete(std::string_view key);
    /// Every entry, by key: ints as std::int64_t, texts as std::string.
    std::vector<std::pair<std::string, TraceValue>> Entries();

    /// Tries at once, without waiting, to save the writes another program's lock held back; does
    /// nothing when none are held. The engine calls it at the end of every frame.
    void SaveHeldWrites();
    /// After a damaged file was moved aside, the first call returns what to tell the player;
    /// empty otherwise and on every later call.
    std::string TakeResetNotice() { return std::exchange(resetNotice_, {}); }

    /// The file the entries live in; empty when they are kept in memory.
    const std::string& path() const { return path_; }
    /// Writes held back by another program's lock, not yet saved.
    bool holdsWrites() const { return !held_.empty() || openHeld_; }

    /// How long opening and every statement wait for another program's lock.
    static constexpr int kBusyTimeoutMs = 2000;

  private:
    struct Connection;

    void OpenFile(const std::string& dataDir);
    /// `warn`: say so whatever the log settings (settings the player expected to keep are not kept).
    void OpenInMemory(const std::string& why, bool warn = true);
    void Report(const std::string& text);
    /// A log line the player must see whatever the log settings: settings will not be kept.
    void Warn(const std::string& text);
    /// The entry's SQLite type code (0 when absent or unreadable), with its int in `number`.
    int Lookup(std::string_view key, long long& number);
    /// Stores `value` (an int or a text) under `key`, or deletes the entry when it is null.
    void Write(std::string_view op, std::string_view key, TraceValue value);
    /// Write's statement; SQLite's message when it fails, else empty, and its result code in `rc`.
    std::string Apply(std::string_view key, const TraceValue& value, int& rc);
    /// The file has stopped taking writes (`error`): its entries and the held writes move to
    /// memory, where the run goes on.
    bool MoveToMemory(const std::string& error);
    /// Saves the held writes in one transaction, waiting up to `waitMs` for a lock; true when
    /// nothing is held any more.
    bool SaveHeld(int waitMs);

    Trace* trace_;
    std::string path_;
    std::unique_ptr<Connection> db_;
    /// Writes another program's lock held back, by key (null: a delete), in memory until saved.
    std::map<std::string, TraceValue, std::less<>> held_;
    /// The file was locked all through opening: db_ holds its entries as read then.
    bool openHeld_ = false;
    std::string resetNotice_;
};

} // namespace gh
