// Any bytes as the settings file the game finds at start-up: the store opens (the file used, kept
// or moved aside), reads and writes, and never crashes; a file it moves aside keeps its bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Trace.h"
#include "platform/services/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

/// A folder of its own, in memory where the system offers one (every input is a new file),
/// removed when the run ends.
struct Folder {
    fs::path path;
    Folder() {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "gh-fuzz-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    const fs::path& dir = folder.path;
    std::ofstream(dir / "settings.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        gh::Trace trace; // keeps the store's log lines off standard error
        gh::SettingsStore store(dir.string(), &trace);
        (void)store.Has("PrivacyPolicy");
        (void)store.ReadInt("Tutorial");
        store.WriteInt("Tutorial", 1);
        store.WriteString("PlayerName", "Tiger");
        store.Delete("FreeModeLock");
        if (store.ReadInt("Tutorial") != 1) std::abort(); // a run always sees its own writes
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("settings.db.damaged-") && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos && entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string kept{std::istreambuf_iterator<char>(in), {}};
            if (kept != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
        }
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove_all(entry.path(), ec);
    return 0;
}
