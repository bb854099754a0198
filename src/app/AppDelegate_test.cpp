#include "app/AppDelegate.h"

#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(AppDelegate, ConstructionShowsNothingAndLaunchHappensThroughTheApplication) {
    SimPlatform sim;
    AppDelegate controller(sim.platform());
    EXPECT_FALSE(controller.hasLaunched());
    EXPECT_FALSE(controller.latestCapturedImage());
    EXPECT_FALSE(controller.latestScreen());
    EXPECT_EQ(controller.latestLoopRect(), Rect{});
    EXPECT_EQ(sim.application.run(controller), 0);
    EXPECT_TRUE(controller.hasLaunched());
}

TEST(AppDelegate, ASecondCopyHandsOverWithoutLaunching) {
    SimPlatform sim;
    sim.application.setOtherInstanceRunning(true);
    AppDelegate controller(sim.platform());
    EXPECT_EQ(sim.application.run(controller), 0);
    EXPECT_TRUE(sim.application.activatedOtherInstance());
    EXPECT_FALSE(controller.hasLaunched());
}

}  // namespace
}  // namespace orbel
