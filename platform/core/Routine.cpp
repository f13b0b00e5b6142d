/*
 * Drives coroutines and delayed callbacks on game time from one frame loop. Starting a routine
 * runs it to its first wait. The awaiter then stores the frame and wake time in the promise, and
 * Resume compares both with the current frame and clock before stepping it again. Routines are
 * resumed before calls are fired, and owners are held weakly, so an entry whose owner has gone is
 * dropped during that scan.
 */
#include "platform/core/Routine.h"

#include <cstdio>
#include <exception>
#include <iterator>

#include "platform/core/Clock.h"

namespace gh {

void Routine::promise_type::unhandled_exception() {
    // A routine step that throws is a programming error in game code; there is no caller to hand it to.
    std::fputs("grimhollow: a delayed routine threw an exception\n", stderr);
    std::terminate();
}

// With Now() at 10.0 in frame 20, a wait of 0.5 stores wakeTime 10.5. NextFrame stores 10.0, which
// is already reached, so just the frame test holds it until frame 21.
void Routine::promise_type::Awaiter::await_suspend(std::coroutine_handle<>) const noexcept {
    promise.suspendFrame = promise.scheduler->Frame();
    promise.wakeTime = promise.scheduler->Now() + seconds;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Scheduler::~Scheduler() {
    Clear();
}

double Scheduler::Now() const {
    return clock_.time();
}

void Scheduler::Start(Routine routine, const LifePtr& owner) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    // The body hasn't run yet because the routine starts suspended. This must be set before Step,
    // as the first co_await reads the clock through it.
    h.promise().scheduler = this;
    Running r{h, owner};
    Step(r);
    if (r.handle) routines_.push_back(r);
}

void Scheduler::Step(Running& r) {
    r.handle.resume();
    // The final suspend keeps a finished frame alive, so done() can be read here and the frame has
    // to be destroyed by hand. The emptied handle tells callers it's over.
    if (r.handle.done()) {
        r.handle.destroy();
        r.handle = {};
    }
}

void Scheduler::Invoke(const LifePtr& owner, std::string name, float delay, std::function<void()> fn) {
    // The creation frame is kept so that a delay of 0 made in frame 7 fires in frame 8 at the
    // earliest.
    calls_.push_back({owner, std::move(name), clock_.time() + delay, frame_, std::move(fn)});
}

void Scheduler::Resume(const std::function<bool()>& stop) {
    auto stopped = [&stop] { return stop && stop(); };
    const double now = clock_.time();
    // Routines and calls started while resuming wait for the next frame.
    const std::size_t routineCount = routines_.size();
    for (std::size_t i = 0; i < routineCount && !stopped(); ++i) {
        Running& r = routines_[i];
        if (!r.handle) continue;
        if (r.owner.expired()) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        const auto& p = r.handle.promise();
        if (frame_ <= p.suspendFrame || now < p.wakeTime) continue;
        Running copy = r; // Step may start routines and grow the vector
        Step(copy);
        // Written back by index, since r may dangle once the vector has grown.
        routines_[i].handle = copy.handle;
    }
    std::erase_if(routines_, [](const Running& r) { return !r.handle; });
    if (stopped()) return;

    const std::size_t callCount = calls_.size();
    std::vector<Call> due;
    for (std::size_t i = 0; i < callCount; ++i) {
        Call& c = calls_[i];
        if (c.owner.expired()) {
            c.fn = nullptr;
            continue;
        }
        if (frame_ <= c.madeInFrame || now < c.due) continue;
        // Due calls leave calls_ before any of them fires, so a callback can Invoke more without
        // disturbing this scan.
        due.push_back(std::move(c));
        c.fn = nullptr;
    }
    std::erase_if(calls_, [](const Call& c) { return !c.fn; });
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (stopped()) {
            // Still due, and still ahead of every call made since.
            calls_.insert(calls_.begin(),
                          std::make_move_iterator(due.begin() + static_cast<std::ptrdiff_t>(i)),
                          std::make_move_iterator(due.end()));
            return;
        }
        due[i].fn();
    }
}

void Scheduler::Clear() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    calls_.clear();
}

} // namespace gh
