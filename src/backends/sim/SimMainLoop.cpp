/*
 * Runs posted work and timers on a clock that moves only in advance(). Posted work waits in a
 * queue, and timers in a map sorted by due time and scheduling order, so the first entry is the
 * next due. After each timer the queue is drained before the next one is considered.
 */
#include "backends/sim/SimMainLoop.h"

#include <algorithm>

namespace orbel {

namespace {
// A repeating timer must move the clock, or advance() would never return.
constexpr double kShortestInterval = 1e-6;
}  // namespace

void SimMainLoop::post(std::function<void()> work) { posted_.push_back(std::move(work)); }

TimerHandle SimMainLoop::runAfter(double seconds, std::function<void()> work) {
    return schedule(seconds, 0, std::move(work));
}

TimerHandle SimMainLoop::runEvery(double seconds, std::function<void()> work) {
    const double interval = std::max(seconds, kShortestInterval);
    return schedule(interval, interval, std::move(work));
}

TimerHandle SimMainLoop::schedule(double seconds, double interval, std::function<void()> work) {
    // The handle and the timer share this flag. A cancelled entry stays in the map until it comes
    // due and is then dropped.
    auto live = std::make_shared<bool>(true);
    timers_.emplace(Key{now_ + std::max(seconds, 0.0), nextOrder_++}, Timer{live, std::move(work), interval});
    return TimerHandle(live);
}

int SimMainLoop::runPending() {
    int count = 0;
    while (!posted_.empty()) {
        auto work = std::move(posted_.front());
        posted_.pop_front();
        if (work) work();
        ++count;
    }
    return count;
}

void SimMainLoop::advance(double seconds) {
    const double target = now_ + std::max(seconds, 0.0);
    runPending();
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        // Taken out of the map first, so that the work can schedule timers freely. Cancelled ones
        // are skipped without moving the clock.
        auto node = timers_.extract(timers_.begin());
        Timer& timer = node.mapped();
        if (!*timer.live) continue;
        now_ = node.key().first;
        if (timer.interval > 0) {
            // Rescheduled before running, so that work cancelling its own timer stops it.
            auto work = timer.work;
            // Counted from the due time, so a 1 s timer runs at 1, 2 and 3 within a single
            // advance(3).
            timers_.emplace(Key{now_ + timer.interval, nextOrder_++}, std::move(timer));
            work();
        } else {
            *timer.live = false;
            timer.work();
        }
        runPending();
    }
    now_ = target;
    runPending();
}

int SimMainLoop::activeTimerCount() const {
    return static_cast<int>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& entry) { return *entry.second.live; }));
}

}  // namespace orbel
