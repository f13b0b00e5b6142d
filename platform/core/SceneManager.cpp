#include "platform/core/SceneManager.h"

#include <algorithm>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace gh {

namespace {

// A worker that makes assets while the game runs gives way to the frame: on two cores the frame's
// own threads (the game's, the driver's) would otherwise share them with it and miss the display.
// It still has every moment they leave idle. Linux (Android too) keeps a nice value per thread.
void GiveWayToTheFrame() {
#if defined(__linux__)
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

} // namespace

SceneManager::SceneManager(Runtime& runtime, Engine& engine) : runtime_(runtime), engine_(engine) {}

SceneManager::~SceneManager() {
    if (pending_ && pending_->worker_.joinable()) pending_->worker_.join();
    for (Entry& e : entries_)
        if (e.ahead.valid()) e.ahead.wait();
    current_.reset();
}

void SceneManager::Register(std::string name, Builder build, std::vector<PrepareStep> prepare) {
    if (Entry* e = FindEntry(name)) {
        if (e->ahead.valid()) e->ahead.wait();
        e->ahead = {};
        e->build = std::move(build);
        e->prepare = std::move(prepare);
        e->prepared = false;
        return;
    }
    entries_.push_back({std::move(name), std::move(build), std::move(prepare), false, {}});
}

SceneManager::Entry* SceneManager::FindEntry(const std::string& name) {
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

bool SceneManager::Has(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

std::vector<std::string> SceneManager::Names() const {
    std::vector<std::string> names;
    for (auto& e : entries_)
        names.push_back(e.name);
    return names;
}

bool SceneManager::LoadNow(const std::string& name) {
    if (!FindEntry(name)) {
        Log("Scene '" + name + "' couldn't be loaded because it has not been added to the game");
        return false;
    }
    requested_ = name;
    return true;
}

bool SceneManager::PrepareAhead(const std::string& name) {
    Entry* entry = FindEntry(name);
    if (!entry) {
        Log("Scene '" + name + "' couldn't be prepared because it has not been added to the game");
        return false;
    }
    // A headless frame has a fixed length whatever its work: no stall to spare it.
    if (runtime_.headless() || entry->prepared || entry->ahead.valid() || entry->prepare.empty()) return true;
    // The steps are copied, as a background load's are.
    entry->ahead = std::async(std::launch::async, [steps = entry->prepare] {
                       GiveWayToTheFrame();
                       for (auto& step : steps)
                           step();
                   }).share();
    return true;
}

bool SceneManager::FinishAhead(Entry& entry) {
    if (!entry.ahead.valid()) return false;
    const std::shared_future<void> ahead = std::move(entry.ahead);
    entry.ahead = {};
    ahead.get(); // a step that threw throws here, on the thread that loads
    entry.prepared = true;
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadInBackground(const std::string& name) {
    Entry* entry = FindEntry(name);
    if (!entry) {
        Log("Scene '" + name + "' couldn't be loaded because it has not been added to the game");
        return nullptr;
    }
    if (pending_ && pending_->worker_.joinable()) pending_->worker_.join();
    auto load = std::make_shared<AsyncLoad>();
    load->name_ = name;
    load->totalSteps_ = entry->prepared ? 0 : entry->prepare.size();
    if (load->totalSteps_ == 0) {
        // Nothing to prepare: done at once, and the swap follows at the end of this frame.
        load->progress_ = 1;
        load->done_ = true;
        requested_ = name;
    } else {
        // The steps are copied: the worker must not reach into the registry while the game runs.
        // A preparation already running ahead is not done twice: each step waits for it instead.
        // Headless, the frame waits for the worker (PollBackgroundLoads): it must not give way.
        load->worker_ = std::thread(
            [steps = entry->prepare, ahead = entry->ahead, raw = load.get(), giveWay = !runtime_.headless()] {
                if (giveWay) GiveWayToTheFrame();
                for (auto& step : steps) {
                    if (ahead.valid())
                        ahead.wait();
                    else
                        step();
                    raw->completedSteps_.fetch_add(1, std::memory_order_release);
                }
            });
    }
    pending_ = load;
    return load;
}

void SceneManager::PollBackgroundLoads(bool deterministic) {
    polledSteps_.reset();
    const std::optional<std::size_t> follow = std::exchange(followSteps_, std::nullopt);
    if (!pending_ || pending_->done_) return;
    AsyncLoad& load = *pending_;
    std::size_t completed = load.completedSteps_.load(std::memory_order_acquire);
    if (follow) {
        const std::size_t steps = std::min(*follow, load.totalSteps_);
        while (completed < steps) {
            std::this_thread::yield();
            completed = load.completedSteps_.load(std::memory_order_acquire);
        }
        completed = steps;
    } else if (deterministic && load.seenSteps_ < load.totalSteps_) {
        // One step a frame, waiting for the worker when it is behind: the same frames see the same progress.
        while (completed < load.seenSteps_ + 1) {
            std::this_thread::yield();
            completed = load.completedSteps_.load(std::memory_order_acquire);
        }
        completed = load.seenSteps_ + 1;
    }
    load.seenSteps_ = std::max(load.seenSteps_, completed);
    polledSteps_ = load.seenSteps_;
    if (load.seenSteps_ >= load.totalSteps_) {
        if (load.worker_.joinable()) load.worker_.join();
        if (Entry* e = FindEntry(load.name_)) {
            FinishAhead(*e);
            e->prepared = true;
        }
        load.progress_ = 1;
        load.done_ = true;
        requested_ = load.name_; // replaces the current scene at the end of this frame
    } else {
        // Preparation is 90% of the work; the build on the main thread is the rest.
        load.progress_ = 0.9f * static_cast<float>(load.seenSteps_) / static_cast<float>(load.totalSteps_);
    }
}

void SceneManager::Build(Entry& entry) {
    FinishAhead(entry);
    if (!entry.prepared) {
        for (auto& step : entry.prepare)
            step();
        entry.prepared = true;
    }
    current_.reset(); // the old scene's objects and routines go first
    current_ = std::make_unique<Scene>(runtime_, engine_, entry.name);
    entry.build(*current_);
    runtime_.trace().Emit("scene", {{"name", entry.name}});
    sceneChanged.Emit(*current_);
    current_->FinishBuild();
}

bool SceneManager::StartWith(const std::string& name) {
    Entry* entry = FindEntry(name);
    if (!entry) return false;
    Build(*entry);
    return true;
}

void SceneManager::SwapIfRequested() {
    if (requested_.empty()) return;
    std::string name;
    name.swap(requested_);
    if (pending_ && pending_->name_ != name && !pending_->done_) {
        // An immediate load wins over a background load still preparing.
        if (pending_->worker_.joinable()) pending_->worker_.join();
        pending_.reset();
    }
    if (Entry* entry = FindEntry(name)) Build(*entry);
}

void SceneManager::Unload() {
    current_.reset();
}

} // namespace gh
