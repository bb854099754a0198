/*
 * Runs the loop on real GLib time and checks order, cancellation and the clock. Closures record
 * what ran while spinUntil waits for a condition on those records.
 */
#include "backends/freedesktop/GlibMainLoop.h"

#include "backends/testing/DesktopTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbel {
namespace {

using testing::spinUntil;

TEST(GlibMainLoop, PostedWorkRunsInOrderBeforeLaterTimers) {
    GlibMainLoop loop;
    std::vector<std::string> ran;
    loop.runAfter(0.05, [&] { ran.push_back("timer"); });
    // "nested" is posted while "first" runs, when "second" is already queued, so it comes third.
    loop.post([&] {
        ran.push_back("first");
        loop.post([&] { ran.push_back("nested"); });
    });
    loop.post([&] { ran.push_back("second"); });
    ASSERT_TRUE(spinUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "nested", "timer"}));
}

TEST(GlibMainLoop, CancelledTimersDoNotRunAndRepeatingOnesStopWhenCancelled) {
    GlibMainLoop loop;
    int cancelledRuns = 0, repeats = 0;
    TimerHandle cancelled = loop.runAfter(0.02, [&] { ++cancelledRuns; });
    cancelled.cancel();
    // Declared before the assignment so that the closure can cancel the timer it runs from.
    TimerHandle repeating;
    repeating = loop.runEvery(0.01, [&] {
        if (++repeats == 3) repeating.cancel();
    });
    bool settled = false;
    // 0.2 seconds leaves time for the cancelled timer and for a fourth repeat, had either still
    // been live.
    loop.runAfter(0.2, [&] { settled = true; });
    ASSERT_TRUE(spinUntil([&] { return settled; }));
    EXPECT_EQ(cancelledRuns, 0);
    EXPECT_EQ(repeats, 3);
    EXPECT_FALSE(repeating.isActive());
}

TEST(GlibMainLoop, UptimeMovesForwardWithTheClock) {
    GlibMainLoop loop;
    const double start = loop.uptime();
    bool fired = false;
    loop.runAfter(0.1, [&] { fired = true; });
    ASSERT_TRUE(spinUntil([&] { return fired; }));
    EXPECT_GE(loop.uptime() - start, 0.099);
}

}  // namespace
}  // namespace orbel
