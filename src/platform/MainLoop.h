#pragma once

#include <functional>
#include <memory>

namespace orbel {

// A scheduled piece of work that can be called off. Copies share the schedule; cancelling any of them, or
// cancelling twice, is harmless. A default-constructed handle schedules nothing.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<bool> live) : live_(std::move(live)) {}

    void cancel() {
        if (live_) *live_ = false;
    }
    bool isActive() const { return live_ && *live_; }

private:
    std::shared_ptr<bool> live_;
};

// The one thread everything runs on: posted work, delayed work and repeating timers.
class MainLoop {
public:
    virtual ~MainLoop() = default;

    // Runs work on the main loop after the current work returns, in posting order.
    virtual void post(std::function<void()> work) = 0;
    // Runs work once, `seconds` from now.
    virtual TimerHandle runAfter(double seconds, std::function<void()> work) = 0;
    // Runs work every `seconds` until cancelled.
    virtual TimerHandle runEvery(double seconds, std::function<void()> work) = 0;
    // Seconds since an arbitrary fixed point, never going backwards.
    virtual double uptime() const = 0;
};

}  // namespace orbel
