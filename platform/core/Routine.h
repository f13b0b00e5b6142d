// Delayed routines as C++20 coroutines, and delayed calls by name.
//
//   Routine Blink() {
//       light.SetActive(false);
//       co_await WaitSeconds{0.5f};   // game seconds: stands still while the time scale is 0
//       light.SetActive(true);
//       co_await NextFrame{};
//   }
//   StartRoutine(Blink());            // the first step runs at once, inside this call
//
// A routine belongs to an owner (a behaviour) and is dropped, never resumed, once the owner is
// destroyed. Waits end at the earliest on the next frame; a wait of S seconds ends on the first
// frame whose game time is at least S past the game time of the frame it began in.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"

namespace gh {

class Clock;
class Scheduler;

struct WaitSeconds {
    float seconds = 0;
};
struct NextFrame {};

class Routine {
  public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        double wakeTime = 0;           // game time at which the current wait ends
        std::int64_t suspendFrame = 0; // frame in which the current wait began

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            promise_type& promise;
            double seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept;
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitSeconds w) { return {*this, w.seconds}; }
        Awaiter await_transform(NextFrame) { return {*this, 0}; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    /// Hands the coroutine over (to the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Runs routines and delayed calls on the game clock; the frame loop calls Resume once a frame.
class Scheduler {
  public:
    Scheduler(const Clock& clock, const std::int64_t& frame) : clock_(clock), frame_(frame) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts `routine` for `owner`: its first step runs now, up to its first wait.
    void Start(Routine routine, const LifePtr& owner);
    /// Calls `fn` for `owner` after `delay` game seconds (on the first frame at or past that time).
    void Invoke(const LifePtr& owner, std::string name, float delay, std::function<void()> fn);
    /// Resumes the routines whose wait has ended and fires due calls, in the order they began. Once
    /// `stop` (when given) returns true, the rest stay due for a later Resume: a step that put the
    /// game on hold (an advert over the screen) is the last one of the frame.
    void Resume(const std::function<bool()>& stop = {});
    /// Drops every routine and call (a scene unload drops its owners anyway).
    void Clear();

    std::size_t RoutineCount() const { return routines_.size(); }
    std::size_t PendingCalls() const { return calls_.size(); }
    double Now() const;
    std::int64_t Frame() const { return frame_; }

  private:
    struct Running {
        Routine::Handle handle;
        std::weak_ptr<LifeToken> owner;
    };
    struct Call {
        std::weak_ptr<LifeToken> owner;
        std::string name;
        double due;
        std::int64_t madeInFrame;
        std::function<void()> fn;
    };
    void Step(Running& r);

    const Clock& clock_;
    const std::int64_t& frame_;
    std::vector<Running> routines_;
    std::vector<Call> calls_;
};

} // namespace gh
