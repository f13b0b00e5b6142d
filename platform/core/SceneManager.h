// Scenes by name: a registry of builders, loading at once (the swap happens at the end of the
// frame) and loading in the background.
//
// A background load runs the scene's preparation steps (asset generation) on a worker thread
// and reports real, monotonic progress; when they are done the load reports done and the scene
// is built on the main thread at the end of that frame. In a deterministic (headless) run the
// progress that the game sees advances at most one step per frame and waits for the worker, so
// the same run always sees the same progress on the same frame.
//
// Preparing ahead: a scene that will be loaded soon (the screen a menu leads to) can have its
// preparation run on a worker thread at once, so that its load, at once or in the background,
// finds its assets made or waits only for what is left. Only the time a load takes changes, never
// what it does or when the scene swaps. A headless run, whose frames have a fixed length, does not
// prepare ahead.
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Signal.h"

namespace gh {

class Engine;
class Runtime;
class Scene;

class AsyncLoad {
  public:
    /// 0..1, never falling.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return name_; }

  private:
    friend class SceneManager;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    std::size_t seenSteps_ = 0;
    std::size_t totalSteps_ = 0;
    std::atomic<std::size_t> completedSteps_{0};
    std::thread worker_;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    /// Asset preparation, safe to run off the main thread.
    using PrepareStep = std::function<void()>;

    /// Scenes are built on `runtime`; `engine` (its owner) is handed on to them.
    SceneManager(Runtime& runtime, Engine& engine);
    ~SceneManager();

    void Register(std::string name, Builder build, std::vector<PrepareStep> prepare = {});
    bool Has(const std::string& name) const;
    std::vector<std::string> Names() const;

    /// Swaps to the scene at the end of this frame. An unknown name logs an error and changes nothing.
    bool LoadNow(const std::string& name);
    /// Begins a background load that replaces the current scene when done; nullptr (with an
    /// error line) for an unknown name.
    std::shared_ptr<AsyncLoad> LoadInBackground(const std::string& name);

    /// Starts the preparation of scene `name` on a worker thread now (see above); nothing for a
    /// scene that is prepared or being prepared; false, with an error line, for an unknown name.
    bool PrepareAhead(const std::string& name);

    Scene* current() const { return current_.get(); }
    /// Emitted when a scene has become the current one, after it is built and before its first frame.
    Signal<Scene&> sceneChanged;
    /// Makes the first scene at once (before the first frame).
    bool StartWith(const std::string& name);

    // Frame loop steps.
    /// Deterministic: one step of a background load a frame, waiting for the worker when it is
    /// behind; else as many as the worker has done.
    void PollBackgroundLoads(bool deterministic);
    /// The steps of a background load this frame's poll saw; none when no load was polled. A
    /// recording keeps them: a window sees the worker's own pace.
    std::optional<std::size_t> backgroundStepsPolled() const { return polledSteps_; }
    /// The next poll sees exactly `steps` of the load, waiting for the worker to get there (a replay).
    void SeeBackgroundStepsNext(std::size_t steps) { followSteps_ = steps; }
    void SwapIfRequested();
    /// Drops the current scene (at shutdown).
    void Unload();

  private:
    struct Entry {
        std::string name;
        Builder build;
        std::vector<PrepareStep> prepare;
        bool prepared = false;
        /// The preparation running ahead (PrepareAhead), until a load has waited for it.
        std::shared_future<void> ahead;
    };
    Entry* FindEntry(const std::string& name);
    void Build(Entry& entry);
    /// Waits for the entry's preparation running ahead, if any; true when there was one.
    static bool FinishAhead(Entry& entry);

    Runtime& runtime_;
    Engine& engine_;
    std::vector<Entry> entries_;
    std::unique_ptr<Scene> current_;
    std::string requested_;
    std::shared_ptr<AsyncLoad> pending_;
    std::optional<std::size_t> polledSteps_;
    std::optional<std::size_t> followSteps_;
};

} // namespace gh
