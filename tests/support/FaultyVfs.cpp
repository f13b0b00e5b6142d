/*
 * Puts a layer over SQLite's default VFS and registers it as the new default, so connections
 * opened afterwards pass through it. Open hands SQLite a file whose method table is kMethods; each
 * function there either returns an error picked by the current fault or forwards the call to the
 * system's own file. The fault, the system VFS and the count of refused locks are shared by the
 * whole file, so one FaultyVfs may be in force at a time, and it must exist before the connection
 * under test is opened.
 */
#include "tests/support/FaultyVfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <string>

namespace gh::testing {

namespace {

sqlite3_vfs* g_system = nullptr;
// Static because SQLite keeps a pointer to a registered VFS rather than a copy of it.
sqlite3_vfs g_faulty;
StorageFault g_fault = StorageFault::DiskFull;
// Counted over all files together and reset when a FaultyVfs is made, not for each connection.
int g_refusedLocks = 0;
constexpr int kLocksRefused = 3;

// SQLite allocates this and knows it only as a sqlite3_file*, so base must stay the first member
// for the casts to hold.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real; // the system's file, in the same allocation right after this
    // Owned, and freed by Close; null unless the file is a main database with a name.
    std::string* shmName;
};

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

bool Exists(const std::string& name) {
    return ::access(name.c_str(), F_OK) == 0;
}

bool CreatesNothing() {
    return g_fault == StorageFault::ReadOnlyFolder || g_fault == StorageFault::FolderNotWritable;
}

// Frees only the name: the memory of both file objects is SQLite's own allocation.
int Close(sqlite3_file* file) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    delete faulty->shmName;
    return faulty->real->pMethods->xClose(faulty->real);
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    // Refuses overwrites of existing pages as well as growth, since the offset is not looked at.
    if (g_fault == StorageFault::DiskFull) return SQLITE_FULL;
    return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (g_fault == StorageFault::DiskFull) return SQLITE_IOERR_TRUNCATE;
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
    // RESERVED is the lock a rollback-journal connection takes to start writing, so shared locks
    // for reading still pass. Calls one to three raise the count to 3 and return busy; the fourth
    // finds 3 < 3 false and reaches the system's lock.
    if (g_fault == StorageFault::LockedAtFirst && level == SQLITE_LOCK_RESERVED &&
        g_refusedLocks < kLocksRefused) {
        ++g_refusedLocks;
        return SQLITE_BUSY;
    }
    return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) {
    return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    // Shared memory lives in a file of its own beside the database, made on first use.
    if (CreatesNothing() && faulty->shmName && !Exists(*faulty->shmName)) return SQLITE_CANTOPEN;
    // A call without extend only asks for what is already there, so it goes through even on a full
    // disk.
    if (g_fault == StorageFault::DiskFull && extend) return SQLITE_IOERR_SHMSIZE;
    return faulty->real->pMethods->xShmMap(faulty->real, page, pageSize, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
    Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// Entries are positional and must follow the field order of sqlite3_io_methods. The leading 3 is
// the structure's version, without which SQLite would not use the shared memory and fetch entries.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until
    // everything below has succeeded.
    faulty->base.pMethods = nullptr;
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    faulty->shmName = nullptr;
    // SQLite passes a null name for temporary files; those are never refused or made read-only
    // here.
    const bool exists = name && Exists(name);
    if (name && !exists && (flags & SQLITE_OPEN_CREATE) && CreatesNothing()) return SQLITE_CANTOPEN;
    const bool readOnly = g_fault == StorageFault::ReadOnlyFolder ||
                          (g_fault == StorageFault::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB));
    // CREATE is dropped together with READWRITE because it is only valid alongside it. Under
    // ReadOnlyFile just the main database is affected, so its journal still opens as asked.
    if (exists && readOnly && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = g_system->xOpen(g_system, name, faulty->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // A failed system open may still leave methods set. SQLite sees only the null
        // base.pMethods and will not close the inner file, so it is closed here.
        if (faulty->real->pMethods) faulty->real->pMethods->xClose(faulty->real);
        return rc;
    }
    // For a database "a.db" this gives "a.db-shm", the name ShmMap looks for before refusing to
    // create it.
    if (name && (flags & SQLITE_OPEN_MAIN_DB)) faulty->shmName = new std::string(std::string(name) + "-shm");
    faulty->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    if (CreatesNothing()) return SQLITE_IOERR_DELETE;
    return g_system->xDelete(g_system, name, syncDir);
}

} // namespace

FaultyVfs::FaultyVfs(StorageFault fault) {
    sqlite3_initialize();
    // Must come before the registration below, while the default is still the system's VFS.
    g_system = sqlite3_vfs_find(nullptr);
    g_fault = fault;
    g_refusedLocks = 0;
    // The system's own functions for everything else: they read only fields copied here.
    g_faulty = *g_system;
    g_faulty.zName = "faulty";
    g_faulty.pNext = nullptr;
    // SQLite allocates this many bytes per file, so it has to cover both objects. With 8-byte
    // pointers the wrapper takes 24 bytes and the system's file starts at byte 24.
    g_faulty.szOsFile = static_cast<int>(sizeof(FaultyFile)) + g_system->szOsFile;
    g_faulty.xOpen = Open;
    g_faulty.xDelete = Delete;
    sqlite3_vfs_register(&g_faulty, 1);
}

FaultyVfs::~FaultyVfs() {
    // Registering the system's VFS again, though it never left the list, is what makes it the
    // default.
    sqlite3_vfs_unregister(&g_faulty);
    sqlite3_vfs_register(g_system, 1);
}

} // namespace gh::testing
