// A stand-in for SQLite's file layer that fails the way a sick machine does: a full disk, a
// read-only file or folder, a folder the game may not write in. Tests run as any user, root
// included, where the permission bits alone would let every write through.
//
//   FaultyVfs(fault)  - from now on every SQLite connection opened goes through the fault
//   ~FaultyVfs        - the system's file layer again
#pragma once

namespace gh::testing {

enum class StorageFault {
    DiskFull,          // reads work; every write, truncation and growth of shared memory fails
    ReadOnlyFile,      // the database file opens only for reading
    ReadOnlyFolder,    // every file opens only for reading; nothing can be created or deleted
    FolderNotWritable, // existing files open as usual; nothing can be created or deleted
    LockedAtFirst,     // the first few write locks are refused as busy, as while another copy of
                       // the game writes the file it is opening too
};

class FaultyVfs {
  public:
    explicit FaultyVfs(StorageFault fault);
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;
};

} // namespace gh::testing
