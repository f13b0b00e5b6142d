#include "platform/services/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>

namespace gh {

namespace fs = std::filesystem;

namespace {

// Marks a database as ours, so that any other SQLite file in its place counts as foreign.
constexpr int kApplicationId = 0x47484254; // "GHBT"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = SettingsStore::kBusyTimeoutMs;
constexpr const char* kCompanions[] = {"-wal", "-shm"};

struct OpenError {
    std::string reason;
    /// True only when the file itself is bad: SQLite does not take it for a database, it fails its
    /// integrity check, or it is some other program's. Anything else (no space, read-only, no
    /// permission, an I/O error, a newer version of the game) says nothing against the file.
    bool damaged = false;
    /// Another connection holds a lock this one could not wait out.
    bool busy = false;
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

/// `file` as an SQLite URI path: the characters a URI gives a meaning to are escaped.
std::string UriPath(const std::string& file) {
    std::string uri = "file:";
    for (const char ch : file) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += ch;
        }
    }
    return uri;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty key or text is still text.
    sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

/// Whether anything (a file, a directory, a dangling link) has the name.
bool Present(const std::string& name) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(name, ec));
}

bool Taken(const std::string& name) {
    return Present(name) || Present(name + "-wal") || Present(name + "-shm");
}

/// Renames `path` and its journal files to a free `path.damaged-<unix time>[-n]`, named in `aside`.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    const std::string stem = path + ".damaged-" + std::to_string(std::time(nullptr));
    aside = stem;
    for (int n = 1; Taken(aside); ++n)
        aside = stem + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    // A journal left behind would be read as the fresh file's own, so it moves with its file.
    for (const char* companion : {"-wal", "-shm"}) {
        if (!ec && Present(path + companion)) fs::rename(path + companion, aside + companion, ec);
    }
    if (ec) error = ec.message();
    return !ec;
}

/// Which of the file and its journal files exist, to know afterwards what an attempt made.
struct Found {
    bool file = false;
    bool companion[std::size(kCompanions)] = {};
};

Found Look(const std::string& file) {
    Found found{.file = Present(file)};
    for (std::size_t i = 0; i < std::size(kCompanions); ++i)
        found.companion[i] = Present(file + kCompanions[i]);
    return found;
}

/// Removes what a failed opening of `file` made beside it (journal files, or a new empty file),
/// so that a file the game cannot use is left as it was found: nothing in them is data, since a
/// journal made just now is empty and shared memory only mirrors it.
void RemoveLeftovers(const std::string& file, const Found& before) {
    std::error_code ec;
    const std::string wal = file + kCompanions[0];
    if (!before.companion[0] && Present(wal) && fs::file_size(wal, ec) == 0 && !ec) fs::remove(wal, ec);
    const std::string shm = file + kCompanions[1];
    if (!before.companion[1] && !Present(wal)) fs::remove(shm, ec);
    if (!before.file && Present(file) && fs::file_size(file, ec) == 0 && !ec) fs::remove(file, ec);
}

/// Journal files that a reader of a read-only file once made keep that file's mode, and so
/// refuse every write once the file itself is writable again: they get the file's own mode.
void MatchCompanionModes(const std::string& file) {
    struct stat own {};
    if (::stat(file.c_str(), &own) != 0 || !(own.st_mode & S_IWUSR)) return;
    for (const char* companion : kCompanions) {
        struct stat st {};
        const std::string name = file + companion;
        if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
            ::chmod(name.c_str(), own.st_mode & 07777);
    }
}

/// The file that keeps `file` from taking writes: the first of the file and its journal files
/// that cannot be written, else its folder when that cannot be, else the file itself.
std::string InTheWay(const std::string& file) {
    std::vector<std::string> names = {file};
    for (const char* companion : kCompanions)
        names.push_back(file + companion);
    for (const std::string& name : names) {
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && (::access(name.c_str(), W_OK) != 0 || !(st.st_mode & S_IWUSR)))
            return name;
    }
    std::string folder = fs::path(file).parent_path().string();
    if (!folder.empty() && ::access(folder.c_str(), W_OK) != 0) return folder;
    return file;
}

} // namespace

struct SettingsStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    /// The journal mode SQLite settled on: "wal" unless the file system cannot share memory.
    std::string journal;
    /// How long a statement waits for another connection's lock.
    int waitMs = kBusyTimeoutMs;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* stmt : {select, upsert, erase})
            sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    OpenError Failure(int rc) const {
        return {db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), IsDamage(rc), IsBusy(rc)};
    }

    /// Runs a statement that yields one row: its first column as text, or its columns as ints.
    int QueryOne(const char* sql, std::string* text, std::span<sqlite3_int64> ints = {}) const {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                if (text) {
                    const unsigned char* value = sqlite3_column_text(stmt, 0);
                    *text = value ? reinterpret_cast<const char*>(value) : "";
                }
                for (std::size_t i = 0; i < ints.size(); ++i)
                    ints[i] = sqlite3_column_int64(stmt, static_cast<int>(i));
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return rc;
    }

    std::optional<OpenError> Connect(const std::string& target, int flags) {
        const int rc = sqlite3_open_v2(target.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return Failure(rc);
        // Until the file has passed its checks, closing must not fold its journal into it or
        // delete the journal: a file that fails is kept as it was found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, waitMs);
        return std::nullopt;
    }

    enum class Kind { Ours, Blank, Newer };

    /// Looks at the file before anything changes it: sound, and ours (of this version, a newer
    /// one, or not yet made)?
    std::optional<OpenError> Inspect(Kind& kind) const {
        std::string check;
        if (const int rc = QueryOne("PRAGMA quick_check", &check); rc != SQLITE_OK) return Failure(rc);
        if (check != "ok") return OpenError{"quick check: " + check, true};
        sqlite3_int64 header[3] = {};
        const int rc = QueryOne("SELECT (SELECT application_id FROM pragma_application_id),"
                                " (SELECT user_version FROM pragma_user_version),"
                                " (SELECT count(*) FROM sqlite_schema)",
                                nullptr, header);
        if (rc != SQLITE_OK) return Failure(rc);
        if (header[0] == kApplicationId && header[1] == kSchemaVersion) {
            kind = Kind::Ours;
        } else if (header[0] == kApplicationId && header[1] > kSchemaVersion) {
            kind = Kind::Newer;
        } else if (header[0] == 0 && header[1] == 0 && header[2] == 0) {
            kind = Kind::Blank;
        } else {
            return OpenError{"not a settings file", true};
        }
        return std::nullopt;
    }

    std::optional<OpenError> Prepare() {
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&select, "SELECT value FROM settings WHERE key = ?1"},
            {&upsert, "INSERT INTO settings(key, value) VALUES(?1, ?2)"
                      " ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
            {&erase, "DELETE FROM settings WHERE key = ?1"},
        };
        for (const auto& [stmt, sql] : statements) {
            if (const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
                rc != SQLITE_OK)
                return Failure(rc);
        }
        return std::nullopt;
    }

    /// Opens `file` (empty: a database in memory) for reading and writing and makes sure it is a
    /// sound settings file of this version, creating the table in a new one.
    std::optional<OpenError> Open(const std::string& file) {
        const bool inMemory = file.empty();
        if (auto error = Connect(inMemory ? ":memory:" : file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            return error;
        if (sqlite3_db_readonly(db, "main") == 1) return OpenError{"the file is read-only"};
        Kind kind = Kind::Blank;
        if (auto error = Inspect(kind)) return error;
        // Changing nothing in a file of a newer game: its format may mean more than this one knows.
        if (kind == Kind::Newer) return OpenError{"it was written by a newer version of the game"};

        // A file of ours whose table is not of our shape is left as it is: known before anything
        // (the journal mode included) is changed in it.
        if (kind == Kind::Ours)
            if (auto error = Prepare()) return error;

        int rc = SQLITE_OK;
        if (!inMemory && (rc = QueryOne("PRAGMA journal_mode = WAL", &journal)) != SQLITE_OK)
            return Failure(rc);
        // Not persistent: every connection must set it, or writes wait for the disk.
        if ((rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return Failure(rc);
        if (kind == Kind::Blank) {
            // IMMEDIATE: a second copy of the game creating the same file waits rather than fails.
            const std::string schema =
                "BEGIN IMMEDIATE;"
                "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                "PRAGMA application_id = " +
                std::to_string(kApplicationId) + ";PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                ";COMMIT;";
            if ((rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
                const OpenError error = Failure(rc);
                if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return error;
            }
            if (auto error = Prepare()) return error;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return std::nullopt;
    }

    /// `file` opened in a new `connection`, started again in another while a lock is in the way,
    /// for up to `waitMs`. Each statement waits out a lock, but where SQLite does not wait (a read
    /// that must become a write, as the journal mode switch does, gives way at once rather than risk
    /// a deadlock with a copy starting beside it) the opening fails.
    static std::optional<OpenError> OpenWaiting(std::unique_ptr<Connection>& connection,
                                                const std::string& file, int waitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            connection = std::make_unique<Connection>();
            connection->waitMs = waitMs;
            std::optional<OpenError> error = connection->Open(file);
            if (!error || !error->busy || std::chrono::steady_clock::now() >= deadline) return error;
            sqlite3_sleep(2);
        }
    }

    /// A copy in memory of the entries of `file`, which is only read and nothing is made beside:
    /// as a file that nothing changes while its journal holds nothing, else as an ordinary reader
    /// of file and journal, and where not even a reader's lock can be taken (a read-only folder, a
    /// full disk) as a file that nothing changes after all.
    std::optional<OpenError> OpenCopyOf(const std::string& file) {
        std::error_code ec;
        const std::string journalFile = file + kCompanions[0];
        const bool journalled = Present(journalFile) && fs::file_size(journalFile, ec) > 0 && !ec;
        const auto read = [&](bool unchanging, Kind& kind) {
            auto source = std::make_unique<Connection>();
            std::optional<OpenError> error =
                unchanging
                    ? source->Connect(UriPath(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                    : source->Connect(file, SQLITE_OPEN_READONLY);
            if (!error) error = source->Inspect(kind);
            return std::make_pair(std::move(source), error);
        };
        Kind kind = Kind::Ours;
        auto [source, error] = read(!journalled, kind);
        if (journalled && error && !error->damaged) std::tie(source, error) = read(true, kind);
        if (error) return error;
        if (kind == Kind::Blank) return Open({}); // nothing stored yet
        return CopyOf(source->db);
    }

    /// A settings database in memory holding the entries of `source`. Entries, not pages, are
    /// copied: the copy must take writes whatever the file's own format allows.
    std::optional<OpenError> CopyOf(sqlite3* source) {
        if (auto error = Open({})) return error;
        sqlite3_stmt* rows = nullptr;
        int rc = sqlite3_prepare_v2(source, "SELECT key, value FROM settings", -1, &rows, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
                sqlite3_bind_value(upsert, 1, sqlite3_column_value(rows, 0));
                sqlite3_bind_value(upsert, 2, sqlite3_column_value(rows, 1));
                const int stored = sqlite3_step(upsert);
                sqlite3_reset(upsert);
                if (stored != SQLITE_DONE) {
                    rc = stored;
                    break;
                }
            }
            sqlite3_clear_bindings(upsert);
        }
        const OpenError failure{sqlite3_errmsg(source), IsDamage(rc)};
        sqlite3_finalize(rows);
        if (rc != SQLITE_DONE) return failure;
        return std::nullopt;
    }
};

SettingsStore::SettingsStore(const std::string& dataDir, Trace* trace) : trace_(trace) {
    if (dataDir.empty())
        OpenInMemory("no data directory");
    else
        OpenFile(dataDir);
}

SettingsStore::SettingsStore(InMemory, Trace* trace) : trace_(trace) {
    OpenInMemory("kept in memory for this run as asked", false);
}

SettingsStore::~SettingsStore() {
    if (SaveHeld(kBusyTimeoutMs)) return;
    Warn("Stored settings: settings cannot be saved, " + path_ +
         " is still locked by another program; the changes of this run since it was locked are lost");
}

void SettingsStore::Report(const std::string& text) {
    if (trace_)
        trace_->Log(text);
    else
        Log(text);
}

void SettingsStore::Warn(const std::string& text) {
    if (trace_)
        trace_->Warn(text);
    else
        gh::Warn(text);
}

void SettingsStore::OpenFile(const std::string& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return OpenInMemory("cannot create the data directory " + dataDir + " (" + ec.message() + ")");
    const std::string file = (fs::path(dataDir) / kFileName).string();
    const Found before = Look(file);
    const bool existed = before.file;

    auto connection = std::make_unique<Connection>();
    std::optional<OpenError> error;
    // A directory or other non-file in its place can hold no settings.
    if (existed && !fs::is_regular_file(file, ec)) {
        error = OpenError{"it is not a file", true};
    } else {
        MatchCompanionModes(file);
        error = Connection::OpenWaiting(connection, file, kBusyTimeoutMs);
    }
    if (error && existed && error->damaged) {
        connection.reset(); // closed before its file is renamed
        std::string aside;
        std::string moveError;
        if (!MoveAside(file, aside, moveError)) {
            return OpenInMemory(file + " is damaged (" + error->reason + ") and cannot be moved aside (" +
                                moveError + ")");
        }
        Warn("Stored settings: " + file + " is damaged (" + error->reason + "); moved it to " + aside +
             " and starting with defaults");
        resetNotice_ = "Your settings could not be read and were reset; the old file is kept as " + aside;
        connection = std::make_unique<Connection>();
        error = connection->Open(file);
    } else if (error && (existed || error->busy)) {
        // A sound file that cannot be written here: its values still count, and it is left as it is.
        // (What stands beside a locked file is the other program's; so is a file made meanwhile.)
        connection.reset();
        const bool busy = error->busy;
        if (!busy) RemoveLeftovers(file, before);
        connection = std::make_unique<Connection>();
        const std::string why = error->reason;
        std::optional<OpenError> copyError = connection->OpenCopyOf(file);
        if (!busy) RemoveLeftovers(file, before);
        // Locked even for readers: nothing to read until it is free.
        if (copyError && busy) copyError = connection->Open({});
        if (copyError) {
            return OpenInMemory("cannot open " + file + " (" + why + "; reading it: " + copyError->reason +
                                "); the file is left as it is");
        }
        db_ = std::move(connection);
        if (busy) {
            // Locked all through opening: read as it stands, opened and written once it is free.
            path_ = file;
            openHeld_ = true;
            Report("Stored settings: " + file + " is locked by another program (" + why +
                   "); changes are kept until it is free");
            return;
        }
        Warn("Stored settings: settings cannot be saved, " + InTheWay(file) + " cannot be written (" + why +
             "); playing on with its stored values, changes last until the game ends");
        return;
    }
    if (error) {
        connection.reset();
        if (!error->busy) RemoveLeftovers(file, before);
        return OpenInMemory("cannot open " + file + " (" + error->reason + ")");
    }
    // Writes still survive a crash of the process; worth knowing when they stall.
    if (connection->journal != "wal")
        Report("Stored settings: " + file + " keeps a \"" + connection->journal + "\" journal, not WAL");
    path_ = file;
    db_ = std::move(connection);
}

void SettingsStore::OpenInMemory(const std::string& why, bool warn) {
    if (warn)
        Warn("Stored settings: settings cannot be saved, " + why + "; keeping them in memory for this run");
    else
        Report("Stored settings: " + why);
    path_.clear();
    auto connection = std::make_unique<Connection>();
    if (std::optional<OpenError> error = connection->Open({})) {
        Warn("Stored settings: cannot keep settings even in memory (" + error->reason +
             "); nothing will be kept");
        return;
    }
    db_ = std::move(connection);
}

int SettingsStore::Lookup(std::string_view key, long long& number) {
    if (auto held = held_.find(key); held != held_.end()) {
        if (const auto* n = std::get_if<std::int64_t>(&held->second)) {
            number = *n;
            return SQLITE_INTEGER;
        }
        return std::holds_alternative<std::string>(held->second) ? SQLITE_TEXT : 0;
    }
    if (!db_) return 0;
    sqlite3_stmt* stmt = db_->select;
    BindText(stmt, 1, key);
    int type = 0;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        type = sqlite3_column_type(stmt, 0);
        number = sqlite3_column_int64(stmt, 0);
    } else if (rc != SQLITE_DONE) {
        Report("Stored settings: cannot read \"" + std::string(key) + "\" (" + sqlite3_errmsg(db_->db) + ")");
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return type;
}

bool SettingsStore::Has(std::string_view key) {
    long long number = 0;
    return Lookup(key, number) != 0;
}

int SettingsStore::ReadInt(std::string_view key) {
    return FindInt(key).value_or(0);
}

std::optional<int> SettingsStore::FindInt(std::string_view key) {
    long long number = 0;
    if (Lookup(key, number) != SQLITE_INTEGER) return std::nullopt;
    const bool fits = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    return fits ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
}

void SettingsStore::WriteInt(std::string_view key, int value) {
    Write("int", key, std::int64_t{value});
}

void SettingsStore::WriteString(std::string_view key, std::string_view text) {
    Write("string", key, std::string(text));
}

void SettingsStore::Delete(std::string_view key) {
    Write("delete", key, nullptr);
}

std::vector<std::pair<std::string, TraceValue>> SettingsStore::Entries() {
    std::map<std::string, TraceValue, std::less<>> entries;
    sqlite3_stmt* rows = nullptr;
    if (db_ &&
        sqlite3_prepare_v2(db_->db, "SELECT key, value FROM settings", -1, &rows, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            if (!key) continue;
            if (sqlite3_column_type(rows, 1) == SQLITE_INTEGER)
                entries[key] = static_cast<std::int64_t>(sqlite3_column_int64(rows, 1));
            else if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)))
                entries[key] = std::string(text);
        }
    }
    sqlite3_finalize(rows);
    // Writes another program's lock holds back are newer than the file's entries.
    for (const auto& [key, value] : held_) {
        if (std::holds_alternative<std::nullptr_t>(value))
            entries.erase(key);
        else
            entries[key] = value;
    }
    return {entries.begin(), entries.end()};
}

std::string SettingsStore::Apply(std::string_view key, const TraceValue& value, int& rc) {
    // One statement in autocommit mode: its own transaction, in the journal when step returns.
    sqlite3_stmt* stmt = std::holds_alternative<std::nullptr_t>(value) ? db_->erase : db_->upsert;
    BindText(stmt, 1, key);
    if (const auto* number = std::get_if<std::int64_t>(&value)) sqlite3_bind_int64(stmt, 2, *number);
    if (const auto* text = std::get_if<std::string>(&value)) BindText(stmt, 2, *text);
    std::string error;
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_->db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return error;
}

bool SettingsStore::MoveToMemory(const std::string& error) {
    auto copy = std::make_unique<Connection>();
    if (copy->CopyOf(db_->db)) return false;
    Warn("Stored settings: settings cannot be saved, " + InTheWay(path_) + " no longer takes writes (" +
         error + "); changes last until the game ends");
    path_.clear();
    openHeld_ = false;
    db_ = std::move(copy);
    for (const auto& [key, value] : std::exchange(held_, {})) {
        int rc = SQLITE_OK;
        if (std::string failed = Apply(key, value, rc); !failed.empty())
            Report(std::string("Stored settings: cannot write \"")
                       .append(key)
                       .append("\" (")
                       .append(failed)
                       .append(")"));
    }
    return true;
}

void SettingsStore::Write(std::string_view op, std::string_view key, TraceValue value) {
    if (trace_ && trace_->Wanted())
        trace_->Emit("store", {{"op", std::string(op)}, {"key", std::string(key)}, {"value", value}});
    if (!db_) {
        Report("Stored settings: \"" + std::string(key) + "\" not stored (no store)");
        return;
    }
    // Behind writes already held, a write waits its turn: saved in order, with them.
    if (holdsWrites()) {
        held_.insert_or_assign(std::string(key), std::move(value));
        SaveHeld(0);
        return;
    }
    int rc = SQLITE_OK;
    std::string error = Apply(key, value, rc);
    if (error.empty()) return;
    if (!path_.empty() && IsBusy(rc)) {
        Report("Stored settings: " + path_ + " is locked by another program (" + error +
               "); changes are kept until it is free");
        held_.insert_or_assign(std::string(key), std::move(value));
        return;
    }
    // A file that stops taking writes (the disk filled up, its format is only readable to this
    // game) still serves the run: its entries move to memory, where this write and later ones land.
    if (!path_.empty() && MoveToMemory(error)) {
        error = Apply(key, value, rc);
        if (error.empty()) return;
    }
    Report("Stored settings: cannot write \"" + std::string(key) + "\" (" + error + ")");
}

void SettingsStore::SaveHeldWrites() {
    if (holdsWrites()) SaveHeld(0);
}

bool SettingsStore::SaveHeld(int waitMs) {
    if (!holdsWrites()) return true;
    if (openHeld_) {
        std::unique_ptr<Connection> connection;
        std::optional<OpenError> error = Connection::OpenWaiting(connection, path_, waitMs);
        if (error && error->busy) return false;
        if (error) return MoveToMemory(error->reason);
        connection->waitMs = kBusyTimeoutMs;
        sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
        db_ = std::move(connection);
        openHeld_ = false;
    }
    sqlite3* db = db_->db;
    sqlite3_busy_timeout(db, waitMs);
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::string error;
    for (auto at = held_.begin(); rc == SQLITE_OK && at != held_.end(); ++at) {
        error = Apply(at->first, at->second, rc);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && error.empty()) error = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (IsBusy(rc)) return false;
    if (rc != SQLITE_OK) return MoveToMemory(error);
    Report("Stored settings: " + path_ + " is free again; the " + std::to_string(held_.size()) +
           " changes kept meanwhile are saved");
    held_.clear();
    return true;
}

} // namespace gh
