/*
 * Runs the launch check and the relaunch against simulated copies, a simulated application and a
 * simulated clock, so the two-second wait costs no real time. The tests cover a lone start, a
 * plain start beside other copies, a start that replaces them, and the request for such a
 * replacement.
 */
#include "app/SingleInstance.h"

#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    SimPlatform sim;
    SingleInstance instance{sim.runningCopies, sim.application, sim.mainLoop};
};

TEST_F(SingleInstanceTest, AloneTheLaunchGoesOnWithOrWithoutRelaunch) {
    EXPECT_TRUE(instance.checkAtLaunch());
    sim.runningCopies.processArguments = {"--relaunch"};
    EXPECT_TRUE(instance.checkAtLaunch());
    // Without an identifier the check ends before it looks at the other copies, so copy 41 does
    // not stop this plain start.
    sim.runningCopies.identifier.reset();
    sim.runningCopies.addCopy(41);
    sim.runningCopies.processArguments = {};
    EXPECT_TRUE(instance.checkAtLaunch()) << "without an identifier there is nothing to compare";
    EXPECT_FALSE(sim.application.terminated());
}

TEST_F(SingleInstanceTest, APlainStartHandsOverToTheRunningCopy) {
    sim.runningCopies.addCopy(41);
    sim.runningCopies.addCopy(42);
    EXPECT_FALSE(instance.checkAtLaunch());
    // Of copies 41 and 42, just the first is activated, and neither is asked to quit.
    EXPECT_EQ(sim.runningCopies.activated, std::vector<RunningCopy>{{41}});
    EXPECT_TRUE(sim.application.terminated());
    EXPECT_TRUE(sim.runningCopies.terminationRequests.empty());
}

TEST_F(SingleInstanceTest, ARelaunchEndsTheOthersWaitingAtMostTwoSecondsInSlices) {
    struct Case {
        const char* what;
        std::optional<double> quitsAfter;
        double waited;
        bool forced;
    };
    // The state is checked between slices of 0.05 s, so a copy that quits after 0.12 s is noticed
    // at 0.15 s. One that has already quit is seen before the first slice, which makes the wait
    // zero.
    const Case cases[] = {
        {"quits at once", 0.0, 0.0, false},
        {"quits after 0.12 s", 0.12, 0.15, false},
        {"quits too late", 2.5, 2.0, true},
        {"never quits", std::nullopt, 2.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimPlatform fresh;
        SingleInstance relaunched(fresh.runningCopies, fresh.application, fresh.mainLoop);
        fresh.runningCopies.processArguments = {"--relaunch"};
        fresh.runningCopies.addCopy(41, c.quitsAfter);
        EXPECT_TRUE(relaunched.checkAtLaunch());
        EXPECT_EQ(fresh.runningCopies.terminationRequests, std::vector<RunningCopy>{{41}});
        // The clock belongs to this case's own platform, so its uptime is the time waited.
        EXPECT_NEAR(fresh.mainLoop.uptime(), c.waited, 1e-9);
        EXPECT_EQ(fresh.runningCopies.forcedTerminations.size(), c.forced ? 1u : 0u);
        EXPECT_FALSE(fresh.application.terminated());
    }
}

TEST_F(SingleInstanceTest, RelaunchStartsACopyWithTheArgumentAndEndsThisOneWhateverTheResult) {
    for (const bool starts : {true, false}) {
        SimPlatform fresh;
        SingleInstance current(fresh.runningCopies, fresh.application, fresh.mainLoop);
        fresh.runningCopies.launchSucceeds = starts;
        current.relaunch();
        ASSERT_EQ(fresh.runningCopies.launches.size(), 1u);
        EXPECT_EQ(fresh.runningCopies.launches[0].arguments, std::vector<std::string>{"--relaunch"});
        // The termination is still waiting in the main loop and takes effect when runPending is
        // called.
        EXPECT_FALSE(fresh.application.terminated());
        fresh.mainLoop.runPending();
        EXPECT_TRUE(fresh.application.terminated()) << starts;
    }
}

}  // namespace
}  // namespace orbel
