// Every output the run writes is checked: standard output full, closed or a pipe whose reader has
// gone, the file-size limit, a read-back that runs out of memory. Each ends the run with exit
// code 5 and one line saying what could not be written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>

#include "platform/shell/AppMain.h"
#include "tests/support/Launch.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GH_OWN_OPERATOR_NEW 0
#endif
#endif
#ifndef GH_OWN_OPERATOR_NEW
#define GH_OWN_OPERATOR_NEW 1
#endif

#if GH_OWN_OPERATOR_NEW
// GCC takes the free of a pointer from this operator new for a mismatch once both are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
/// Allocations of at least this many bytes fail while it is not 0: memory pressure, on purpose.
std::atomic<std::size_t> g_failFrom{0};
} // namespace

// The sanitizer build brings its own allocator, which these would clash with.
void* operator new(std::size_t size) {
    const std::size_t failFrom = g_failFrom.load(std::memory_order_relaxed);
    if (failFrom != 0 && size >= failFrom) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

class OutputFaults : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("gh_output_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs a shell command in which GAME stands for the game and DIR for the test's folder;
    /// returns its exit code.
    int Shell(std::string command) {
        for (const auto& [word, value] :
             {std::pair<std::string, std::string>{"GAME", GH_GAME_BINARY}, {"DIR", dir.string()}})
            for (std::size_t at; (at = command.find(word)) != std::string::npos;)
                command.replace(at, word.size(), value);
        const int status = std::system(("bash -c '" + command + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(OutputFaults, EachEndsTheRunWithCodeFiveAndOneLineNamingTheOutput) {
    const struct {
        const char* what;
        const char* command; // its standard error goes to DIR/err
        const char* said;
    } cases[] = {
        {"the autoplay summary to a full standard output",
         "GAME --headless --autoplay --data-dir DIR/data >/dev/full 2>DIR/err",
         "cannot write the autoplay summary to standard output: No space left on device"},
        {"the autoplay summary to a closed standard output",
         "GAME --headless --autoplay --data-dir DIR/data >&- 2>DIR/err",
         "cannot write the autoplay summary to standard output: it is closed"},
        {"the help to a full standard output", "GAME --help >/dev/full 2>DIR/err",
         "cannot write the help to standard output: No space left on device"},
        {"the trace to a closed standard output", "GAME --headless --max-frames 3 --trace - >&- 2>DIR/err",
         "cannot write the trace to standard output: it is closed"},
        {"the trace to a pipe whose reader has gone",
         "set -o pipefail; GAME --headless --autoplay --trace - --data-dir DIR/data 2>DIR/err | head -c 100 "
         ">/dev/null",
         "cannot write standard output: Broken pipe"},
        {"the trace past the file-size limit",
         "ulimit -f 64; GAME --headless --autoplay --trace DIR/trace.jsonl --data-dir DIR/data 2>DIR/err",
         "cannot write the trace file \"" /* its name */},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shell(c.command), 5);
        const std::string err = ReadAll(dir / "err");
        std::istringstream lines(err);
        int ours = 0;
        for (std::string line; std::getline(lines, line);)
            ours += line.starts_with("grimhollow: ");
        EXPECT_EQ(ours, 1) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
    EXPECT_NE(ReadAll(dir / "err").find("File too large"), std::string::npos);
}

TEST_F(OutputFaults, AScreenshotThatRunsOutOfMemoryFailsThatOutputNotTheGame) {
    if (!GH_OWN_OPERATOR_NEW) GTEST_SKIP() << "the sanitizer's allocator stands in for ours";
    const std::string shot = (dir / "shot.png").string();
    const std::string data = (dir / "data").string();
    std::vector<std::string> args = {"grimhollow",   "--headless", "--max-frames", "4",
                                     "--screenshot", "2:" + shot,  "--data-dir",   data};
    std::vector<char*> argv = ArgumentVector(args);
    testing::internal::CaptureStderr();
#if GH_OWN_OPERATOR_NEW
    // Nothing else in a run asks for as much at once as a whole picture's pixels.
    g_failFrom = 1280 * 720 * 4;
#endif
    const int code = gh::AppMain(static_cast<int>(args.size()), argv.data());
#if GH_OWN_OPERATOR_NEW
    g_failFrom = 0;
#endif
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 5) << err;
    EXPECT_NE(err.find("screenshot " + shot + " not taken: out of memory"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(shot));
}

} // namespace
