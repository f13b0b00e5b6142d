// A benchmark's own folder for stored settings: made fresh under the system's temporary folder, with
// a name no other run shares (two builds' benchmarks are often run side by side, and one run's stored
// settings, such as an accepted privacy policy, would change the screens another one draws), and
// removed with everything in it at the end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class BenchDataDir {
  public:
    explicit BenchDataDir(std::string_view name) {
        std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDataDir() {
        std::error_code ignored;
        if (made()) std::filesystem::remove_all(path_, ignored);
    }
    BenchDataDir(const BenchDataDir&) = delete;
    BenchDataDir& operator=(const BenchDataDir&) = delete;

    /// False when no folder could be made: the benchmark should skip with an error.
    bool made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    /// A folder of its own below this one, made empty: what a first launch finds.
    std::filesystem::path Fresh(std::string_view name) const {
        std::filesystem::path dir = path_ / name;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        std::filesystem::create_directories(dir, ignored);
        return dir;
    }

  private:
    std::filesystem::path path_;
};
