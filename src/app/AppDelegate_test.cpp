/*
 * Drives the application controller through launch and its published commands on a simulated
 * desktop. Each test builds a SimPlatform, sets its screens, permissions or other state,
 * constructs the controller on it and hands it to the simulated application's run, which returns
 * while the controller stays usable. From then on the tests send events, trigger actions by name
 * or fire the platform's change callbacks, and read the outcome from the controller and from the
 * simulated services. The platform is declared before the controller so that it is destroyed after
 * it.
 */
#include "app/AppDelegate.h"

#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>


namespace orbel {
namespace {

// Everything here is read before run as well as after it, because the constructor alone must leave
// the launched flag off and the captured image, screen and loop rectangle empty.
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
    // This has to be set before run, since the hand-over is decided during launch. The second copy
    // still returns 0, so handing over counts as a normal exit and not as an error.
    sim.application.setOtherInstanceRunning(true);
    AppDelegate controller(sim.platform());
    EXPECT_EQ(sim.application.run(controller), 0);
    EXPECT_TRUE(sim.application.activatedOtherInstance());
    EXPECT_FALSE(controller.hasLaunched());
}

TEST(AppDelegate, LaunchStartsTheGestureMonitorWithItsCallbacksAndPublishesItsCommands) {
    SimPlatform sim;
    sim.screens.setScreens({SimScreens::makeScreen(0, {0, 0, 1440, 900})});
    AppDelegate controller(sim.platform());
    EXPECT_EQ(sim.eventMonitors.globalCount(), 0) << "nothing is installed before launch";
    sim.application.run(controller);
    EXPECT_EQ(sim.eventMonitors.globalCount(), 3) << "the gesture's, and the island's for moves and clicks";
    EXPECT_EQ(sim.eventMonitors.localCount(), 3);
    // The one hot key is the overlay toggle. The arrow keys are not registered while the HUD is
    // hidden.
    EXPECT_EQ(sim.hotKeys.registered().size(), 1u);

    GlobalCircleMonitor& monitor = controller.monitor();
    ASSERT_TRUE(monitor.onNudgeOverlay);
    EXPECT_FALSE(monitor.onNudgeOverlay(false, 1, 0)) << "no visible HUD: the key is not handled";

    // The menu's manual gesture, reached as another program would, finishing on a click.
    sim.permissions.accessibility = true;
    // The pointer starts on the circle drawn below: its centre is at x 540 and its radius is 60,
    // so 600 is the rightmost point. The finished loop is therefore about 120 wide.
    sim.screens.movePointer({600, 400});
    ASSERT_TRUE(sim.application.triggerAction("trigger-manual"));
    EXPECT_TRUE(monitor.manualMode());
    sim.circleOverOwnWindow({540, 400}, 60);
    EXPECT_TRUE(sim.eventMonitors.sendToOwnWindow({EventType::leftMouseDown, 0, 0}));
    EXPECT_NEAR(controller.latestLoopRect().width, 120, 2);
    EXPECT_EQ(controller.latestScreen(), sim.screens.mainScreen());
    EXPECT_TRUE(monitor.trailWindow && monitor.trailWindow->surface().isVisible()) << "the loop stays drawn";
}

TEST(AppDelegate, ToggleCirclingPausesAndCancelsThenResumes) {
    SimPlatform sim;
    sim.screens.setScreens({SimScreens::makeScreen(0, {0, 0, 1440, 900})});
    AppDelegate controller(sim.platform());
    sim.application.run(controller);
    GlobalCircleMonitor& monitor = controller.monitor();
    // Option is held down when the pause comes, so the test covers cancelling a gesture already
    // armed and not just refusing a new one.
    sim.eventMonitors.sendToOwnWindow({EventType::flagsChanged, 0, Modifier::option});
    ASSERT_TRUE(monitor.armed());

    ASSERT_TRUE(sim.application.triggerAction("toggle-circling"));
    EXPECT_FALSE(monitor.enabled);
    EXPECT_FALSE(monitor.armed());
    // Option is released and pressed again, so that staying unarmed is shown for a fresh press and
    // not only for the one that was cancelled.
    sim.eventMonitors.sendToOwnWindow({EventType::flagsChanged, 0, 0});
    sim.eventMonitors.sendToOwnWindow({EventType::flagsChanged, 0, Modifier::option});
    EXPECT_FALSE(monitor.armed()) << "paused: Option no longer arms";
    EXPECT_FALSE(sim.eventMonitors.heldGestureWanted()) << "paused: the desktop may have Option back";

    ASSERT_TRUE(sim.application.triggerAction("toggle-circling"));
    EXPECT_TRUE(monitor.enabled);
    EXPECT_TRUE(sim.eventMonitors.heldGestureWanted());
    EXPECT_TRUE(sim.application.triggerAction("toggle-hud"));
}

// A desktop that answers a permission read later: the menu, the island and the open step take the answer when it
// comes, and the step moves on as it would on the next poll.
TEST(AppDelegate, APermissionAnsweredLateReachesTheMenuTheIslandAndTheOpenStep) {
    SimPlatform sim;
    sim.screens.setScreens({SimScreens::makeScreen(0, {0, 0, 1440, 900})});
    sim.permissions.accessibility = true;
    AppDelegate controller(sim.platform());
    sim.application.run(controller);
    ASSERT_TRUE(sim.application.triggerAction("open-screen-recording-settings"));
    OnboardingModel& model = controller.onboardingController()->model();
    ASSERT_EQ(model.screen.get(), OnboardingScreen::screenRecording);

    sim.permissions.screenCapture = true;
    ASSERT_TRUE(sim.permissions.onChanged);
    // The desktop reports the change through this callback. Setting the flag alone does not tell
    // the controller, and no poll has run yet when the menu, the island and the model are checked.
    sim.permissions.onChanged();
    EXPECT_TRUE(sim.statusBar.item()->rowTitled("✓ Screen Recording Allowed"));
    EXPECT_TRUE(controller.notchState().srGranted);
    EXPECT_TRUE(model.srGranted);
    sim.mainLoop.advance(OnboardingModel::kAdvanceDelay);
    EXPECT_NE(model.screen.get(), OnboardingScreen::screenRecording) << "the granted step moves on";
}

// The desktop bound the gesture to another key: the menu's rows and tool tip that name it say the new one.
TEST(AppDelegate, NewPlatformWordsRetitleTheMenuRowsThatNameKeys) {
    SimPlatform sim;
    AppDelegate controller(sim.platform());
    sim.application.run(controller);
    // The signs are replaced wherever they stand in a text. The second replacement brings its own
    // plus sign, which is why the tool tip below reads "Meta+ + Arrows".
    sim.platformTerms.terms = {{"⌥", "Ctrl+Alt+C"}, {"⌘", "Meta+"}};
    ASSERT_TRUE(sim.platformTerms.onChanged);
    sim.platformTerms.onChanged();
    const SimStatusItem& item = *sim.statusBar.item();
    for (const char* title : {"Orbel — Hold Ctrl+Alt+C & circle · Meta+↑↓←→ move", "Hold Ctrl+Alt+C to Circle: ON",
                              "Show / Hide Overlay (Meta+\\)"})
        EXPECT_TRUE(item.rowTitled(title)) << title;
    EXPECT_EQ(item.toolTip(), "Orbel Zizeriv — Hold Ctrl+Alt+C and circle anything · Meta+ + Arrows to move");
}

}  // namespace
}  // namespace orbel
