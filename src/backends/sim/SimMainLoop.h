#pragma once

#include "platform/MainLoop.h"

#include <cstdint>
#include <deque>
#include <map>
#include <utility>

namespace orbel {

// A main loop on a virtual clock. Nothing runs until a test calls runPending() or advance(); then work runs in the
// order the real loop would run it, instantly.
class SimMainLoop final : public MainLoop {
public:
    void post(std::function<void()> work) override;
    TimerHandle runAfter(double seconds, std::function<void()> work) override;
    TimerHandle runEvery(double seconds, std::function<void()> work) override;
    double uptime() const override { return now_; }

    // Runs posted work, including work posted meanwhile, until none is left. Answers how many items ran.
    int runPending();
    // Moves the clock forward. Each timer that falls due runs at its own time, earliest first (ties in scheduling
    // order), followed by the posted work it caused; the clock then rests at now + seconds.
    void advance(double seconds);
    // Number of timers that are scheduled and not cancelled.
    int activeTimerCount() const;

private:
    struct Timer {
        std::shared_ptr<bool> live;
        std::function<void()> work;
        double interval = 0;  // 0 for one-shot
    };
    using Key = std::pair<double, std::uint64_t>;  // due time, scheduling order

    TimerHandle schedule(double seconds, double interval, std::function<void()> work);

    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::deque<std::function<void()>> posted_;
    std::map<Key, Timer> timers_;
};

}  // namespace orbel
