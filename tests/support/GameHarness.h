// Runs the real game headless in-process: scenes registered as in the game, a fresh data
// directory, a trace recorder, and helpers to run frames and press buttons.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"

class GameHarness {
  public:
    /// `character` presets the selected fighter; `ads` configures the simulated networks; a game that
    /// is not `headless` runs as in a window (its adverts stay up until closed). A fresh data
    /// directory is made and removed unless `dataDir` names one to launch on (which stays).
    explicit GameHarness(int character = 0, const std::string& ads = {}, bool headless = true,
                         const std::filesystem::path& dataDir = {});
    ~GameHarness();

    gh::Engine& engine() { return *engine_; }
    gh::Scene& scene() { return *engine_->scene(); }
    void Start(const std::string& sceneName);
    void Frames(int n);
    /// Runs frames until `done` holds (checked after each frame); false if `maxFrames` ran out.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 36000);
    /// Presses the one pressable button whose path ends with `path`; false when none or several.
    bool Press(const std::string& path);

    const std::vector<gh::TraceEvent>& events() const { return events_; }
    std::vector<gh::TraceEvent> EventsOf(const std::string& kind) const;
    /// Log lines written so far.
    std::vector<std::string> Logs() const;
    void ClearEvents() { events_.clear(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

  private:
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = true;
    std::unique_ptr<gh::Engine> engine_;
    std::vector<gh::TraceEvent> events_;
};
