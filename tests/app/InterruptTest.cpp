// A run stopped by SIGINT (Ctrl-C), SIGTERM (what `timeout` sends) or SIGHUP ends at the end of its
// frame: exit code 128 plus the signal, one line saying so, the whole trace up to that frame and a
// sound settings file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/services/SettingsStore.h"
#include "tests/support/Launch.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

/// Starts the game with `args`, its standard error into `err`; returns its pid.
pid_t StartGame(const std::vector<std::string>& args, const fs::path& err) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nullFd = open("/dev/null", O_WRONLY);
        dup2(errFd, STDERR_FILENO);
        dup2(nullFd, STDOUT_FILENO);
        std::vector<std::string> all = args;
        all.insert(all.begin(), GH_GAME_BINARY);
        std::vector<char*> argv = ArgumentVector(all);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

TEST(Interrupt, AHeadlessRunStopsAtTheEndOfAFrameWithItsTraceWhole) {
    const fs::path dir = fs::temp_directory_path() / ("gh_interrupt_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const fs::path trace = dir / "trace.jsonl", err = dir / "err", data = dir / std::to_string(signal);
        fs::remove(trace);
        // A long run: a frame of a thousandth of a second.
        const pid_t game = StartGame({"--headless", "--autoplay", "--fps", "1000", "--data-dir",
                                      data.string(), "--trace", trace.string()},
                                     err);
        ASSERT_GT(game, 0);
        // Well into the fight: the trace reaches the disk as the run goes.
        while (ReadAll(trace).find("\"ev\":\"hurt\"") == std::string::npos) {
            int status = 0;
            ASSERT_EQ(waitpid(game, &status, WNOHANG), 0) << "the run ended before it was stopped";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(game, signal);
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);

        const std::string text = ReadAll(trace);
        ASSERT_TRUE(text.ends_with("\n")) << "the trace ends mid-line";
        const std::string lastLine = text.substr(text.rfind('\n', text.size() - 2) + 1);
        const std::string frame = lastLine.substr(5, lastLine.find(',') - 5); // {"f":N,
        const std::string name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
        const std::string said =
            std::string("interrupted by ").append(name).append(" after frame ").append(frame);
        const std::string logged = R"("ev":"log","text":")" + said + '"';
        EXPECT_NE(lastLine.find(logged), std::string::npos) << lastLine;
        EXPECT_EQ(ReadAll(err), "grimhollow: " + said + "\n");

        gh::Trace log;
        std::vector<std::string> lines;
        log.AddListener([&](const gh::TraceEvent& e) { lines.push_back(e.FieldText("text")); });
        gh::SettingsStore store(data.string(), &log);
        EXPECT_TRUE(lines.empty()) << lines[0];
        EXPECT_EQ(store.ReadInt("Tutorial"), 0) << "the fight started: the tutorial was shown and stored";
        EXPECT_TRUE(store.Has("PrivacyPolicy"));
    }
    fs::remove_all(dir);
}

} // namespace
