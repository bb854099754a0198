/*
 * Pins down the ordering and cancellation rules of the virtual-clock loop. Each test schedules
 * closures that note their name or the time they saw, moves the loop by hand, and compares the
 * notes with the expected sequence.
 */
#include "backends/sim/SimMainLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbel {
namespace {

TEST(SimMainLoop, PostedWorkWaitsForTheLoopAndRunsInOrderIncludingNestedPosts) {
    SimMainLoop loop;
    std::vector<std::string> ran;
    loop.post([&] {
        ran.push_back("a");
        loop.post([&] { ran.push_back("nested"); });
    });
    loop.post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    // The nested post arrives while the queue is being drained: it counts in the same call but
    // runs behind "b", which was already waiting.
    EXPECT_EQ(loop.runPending(), 3);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "nested"}));
}

TEST(SimMainLoop, TimersRunInDueOrderEachAtItsOwnTimeWithTiesInSchedulingOrder) {
    SimMainLoop loop;
    std::vector<std::pair<std::string, double>> ran;
    auto record = [&](std::string name) { return [&, name] { ran.emplace_back(name, loop.uptime()); }; };
    loop.runAfter(0.5, record("late"));
    loop.runAfter(0.2, record("first-of-tie"));
    loop.runAfter(0.2, record("second-of-tie"));
    loop.runAfter(0.1, [&] {
        ran.emplace_back("early", loop.uptime());
        loop.post(record("posted-by-early"));
    });

    loop.advance(0.3);
    // Exact comparison of times works here because each timer sees its own due time, 0 plus its
    // delay, and not the 0.3 at which the clock comes to rest.
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, double>>{
                       {"early", 0.1}, {"posted-by-early", 0.1}, {"first-of-tie", 0.2}, {"second-of-tie", 0.2}}));
    EXPECT_DOUBLE_EQ(loop.uptime(), 0.3);

    loop.advance(0.2);
    EXPECT_EQ(ran.back(), (std::pair<std::string, double>{"late", 0.5}));
}

TEST(SimMainLoop, CancelledWorkNeverRunsAndCancellingTwiceIsHarmless) {
    SimMainLoop loop;
    int ran = 0;
    TimerHandle handle = loop.runAfter(1.0, [&] { ++ran; });
    // Copies of a handle refer to the same timer, so cancelling the copy is visible through the
    // original.
    TimerHandle copy = handle;
    EXPECT_TRUE(handle.isActive());
    copy.cancel();
    copy.cancel();
    EXPECT_FALSE(handle.isActive());
    loop.advance(5);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(loop.activeTimerCount(), 0);
    // A handle that never had a timer must accept cancel() too.
    TimerHandle().cancel();
}

TEST(SimMainLoop, AOneShotTimerIsInactiveOnceItHasRun) {
    SimMainLoop loop;
    TimerHandle handle = loop.runAfter(0.35, [] {});
    loop.advance(0.34);
    EXPECT_TRUE(handle.isActive());
    loop.advance(0.01);
    EXPECT_FALSE(handle.isActive());
}

TEST(SimMainLoop, ARepeatingTimerFiresEveryIntervalUntilItCancelsItself) {
    SimMainLoop loop;
    std::vector<double> times;
    // Declared before the call because the closure captures it by reference and cancels through
    // it, while runEvery() assigns it only on return.
    TimerHandle handle;
    handle = loop.runEvery(1.0, [&] {
        times.push_back(loop.uptime());
        if (times.size() == 3) handle.cancel();
    });
    loop.advance(10);
    EXPECT_EQ(times, (std::vector<double>{1.0, 2.0, 3.0}));
    // The run at 3.0 had already been rescheduled for 4.0, and the cancel made that entry
    // inactive.
    EXPECT_EQ(loop.activeTimerCount(), 0);
}

TEST(SimMainLoop, WorkScheduledByATimerWithinTheWindowRunsInTheSameAdvance) {
    SimMainLoop loop;
    std::vector<double> times;
    loop.runAfter(0.28, [&] {
        times.push_back(loop.uptime());
        loop.runAfter(0.09, [&] { times.push_back(loop.uptime()); });
    });
    loop.advance(1);
    ASSERT_EQ(times.size(), 2u);
    // The due time is the sum 0.28 + 0.09, so the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(times[1], 0.37);
}

}  // namespace
}  // namespace orbel
