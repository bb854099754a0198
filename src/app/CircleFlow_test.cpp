// The controller's own road from a completed loop to the HUD, on the simulated desktop.
#include "app/AppDelegate.h"
#include "app/ScreenRecordingAlert.h"
#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace orbel {
namespace {

// Launches the controller with a capturable screen before each test. Accessibility stays
// ungranted, so tests hand finished loops straight to the monitor's callback instead of drawing
// them.
class CircleFlow : public ::testing::Test {
protected:
    CircleFlow() {
        sim.screens.setScreens({screen});
        // The display entry repeats the number and size given to `screen` below; change them
        // together.
        sim.screenCapture.content = ShareableContent{{{1, 1440, 900}}, {}};
        // With the key tap refused, the arrow keys fall back to hot keys, which the toggle test
        // counts.
        sim.keyboardEventTap.refuse(true);  // as on X11
        sim.application.run(controller);
        sim.mainLoop.runPending();
    }

    // Lays eight points in two rows of four, 40 apart across and 60 apart in height, so the
    // bounding rectangle is 120 by 60 with its origin at the given point.
    DetectedLoop loopAt(double x, double y) {
        std::vector<Point> points;
        for (int i = 0; i < 8; ++i) points.push_back({x + (i % 4) * 40.0, y + (i < 4 ? 0.0 : 60.0)});
        return DetectedLoop{points, Rect{x, y, 120, 60}};
    }
    // Enters the flow where a recognised gesture would, then drains the main loop so that the
    // capture and its encoding finish before the test looks. With encodings held, the flow stops
    // after the pixels are taken.
    void completeLoop(const DetectedLoop& loop) {
        controller.monitor().onLoopCompleted(loop, screen);
        sim.mainLoop.runPending();
    }
    SimHudWindow& hudWindow() { return *sim.hudWindows.created.at(0); }
    // The start calls the page received, in order.
    std::vector<std::string> startCalls() {
        // The page receives other scripts too, so only those with the start call's prefix are
        // kept. The order is that of sending.
        std::vector<std::string> calls;
        for (const auto& script : hudWindow().web.scripts) {
            if (script.starts_with("window.__orbelTranslateStart")) calls.push_back(script);
        }
        return calls;
    }

    Screen screen = SimScreens::makeScreen(1, {0, 0, 1440, 900});
    SimPlatform sim;
    // Declared after the platform it is built on, so it is torn down first, while the simulated
    // services still exist.
    AppDelegate controller{sim.platform()};
};

TEST_F(CircleFlow, ACapturedLoopShowsTheAskPanelAndAQuestionReachesThePageWithTheImage) {
    const DetectedLoop loop = loopAt(500, 300);
    completeLoop(loop);
    ASSERT_TRUE(controller.latestCapturedImage());
    EXPECT_TRUE(controller.latestCapturedImage()->starts_with("data:image/png;base64,"));
    EXPECT_TRUE(sim.askPanelWindow.isVisible());
    // The loop's right edge is 500 + 120 = 620 and the panel stands 12 further on, at 632. Heights
    // count upwards: the loop's top is 300 + 60 = 360, and a panel 96 high that ends there starts
    // at 264.
    EXPECT_EQ(sim.askPanelWindow.frame().origin(), (Point{632, 264})) << "beside the loop, tops aligned";
    const auto* trail = sim.trailSurfaces.created.empty() ? nullptr : sim.trailSurfaces.created.back();
    ASSERT_TRUE(trail);
    EXPECT_TRUE(trail->isVisible()) << "the finalized loop is drawn again after the capture";

    // The blanks around the question are there on purpose: the page must get it trimmed, as the
    // search for the exact quoted text below shows.
    sim.askPanelWindow.type("  What is this?  ");
    EXPECT_TRUE(sim.askPanelWindow.pressKey(KeyCode::returnKey));
    sim.mainLoop.runPending();
    EXPECT_FALSE(trail->isVisible());
    EXPECT_TRUE(hudWindow().isVisible());
    EXPECT_TRUE(controller.notchState().overlayVisible);
    EXPECT_TRUE(startCalls().empty()) << "the page has not announced itself yet";

    // A question sent before the page is ready is held and delivered once this message arrives.
    // Without it no start call would ever be seen here.
    hudWindow().web.post(R"({"type":"ready"})");
    sim.mainLoop.runPending();
    ASSERT_EQ(startCalls().size(), 1u);
    EXPECT_NE(startCalls()[0].find(R"("question":"What is this?")"), std::string::npos);
    EXPECT_NE(startCalls()[0].find(*controller.latestCapturedImage()), std::string::npos);

    // A later question about the same capture sends the same image.
    controller.askPanel().onSubmit(CircleAskPanel::kWhyQuestion);
    sim.mainLoop.runPending();
    ASSERT_EQ(startCalls().size(), 2u);
    EXPECT_NE(startCalls()[1].find(*controller.latestCapturedImage()), std::string::npos);
}

TEST_F(CircleFlow, WhereNothingMayFollowThePointerCircleScreenNowReadsTheWholeScreen) {
    // The whole-screen path depends on this permission being absent, so the test stops here if the
    // simulated default changes.
    ASSERT_FALSE(sim.permissions.accessibilityTrusted());
    ASSERT_TRUE(sim.application.triggerAction(AppDelegate::kTriggerManualAction));
    sim.mainLoop.runPending();
    EXPECT_FALSE(controller.monitor().manualMode()) << "no gesture waits for a pointer nobody can see";
    EXPECT_EQ(controller.latestLoopRect(), screen.frame);
    ASSERT_FALSE(sim.screenCapture.requests.empty());
    // The whole screen is asked for through the same capture path as a loop, with the screen's
    // frame standing in for the loop's rectangle.
    EXPECT_EQ(sim.screenCapture.requests.back().sourceRect, (Rect{0, 0, 1440, 900}));
    EXPECT_TRUE(controller.latestCapturedImage());
    EXPECT_TRUE(sim.askPanelWindow.isVisible());

    // No change callback is fired, so the second trigger shows that the permission is looked up
    // when the command runs and not remembered from launch.
    sim.permissions.accessibility = true;
    ASSERT_TRUE(sim.application.triggerAction(AppDelegate::kTriggerManualAction));
    EXPECT_TRUE(controller.monitor().manualMode()) << "where it may, the user circles";
}

TEST_F(CircleFlow, AFailedCaptureShowsTheAlertAndKeepsThePreviousImage) {
    completeLoop(loopAt(500, 300));
    const auto firstImage = controller.latestCapturedImage();
    ASSERT_TRUE(firstImage);
    // The first panel is closed so that the later visibility check speaks about the second capture
    // alone.
    sim.askPanelWindow.press(AskPanelControl::close);

    // Both the screen capture and the separate screenshot tool are made to fail, so no second way
    // is left to get the picture.
    sim.screenCapture.screenshotError = PlatformError{"denied"};
    sim.screenshotTool.launches = false;
    const DetectedLoop second = loopAt(900, 500);
    completeLoop(second);
    ASSERT_EQ(sim.alerts.shown.size(), 1u);
    // The title does not depend on the error description, so a request built with an empty one is
    // enough to compare with.
    EXPECT_EQ(sim.alerts.shown[0].messageText, ScreenRecordingAlert::request("", sim.platformTerms).messageText);
    EXPECT_NE(sim.alerts.shown[0].informativeText.find("Details: "), std::string::npos);
    EXPECT_FALSE(sim.askPanelWindow.isVisible());
    EXPECT_EQ(controller.latestLoopRect(), second.boundingRect);
    EXPECT_EQ(controller.latestScreen(), screen);
    // After a failure the loop rectangle and screen belong to the new loop while the image is
    // still the earlier one. Code that reads them together must not assume they come from the same
    // capture.
    EXPECT_EQ(controller.latestCapturedImage(), firstImage);
}

// The capture leaves this application's windows out by itself. Hidden first, the loop would still be on the screen
// until a compositor got round to repainting, and a picture taken meanwhile would hold it.
TEST_F(CircleFlow, TheLoopStaysOnScreenWhileThePixelsAreTakenForTheCaptureLeavesItOut) {
    completeLoop(loopAt(500, 300));
    sim.askPanelWindow.press(AskPanelControl::close);
    sim.mainLoop.runPending();
    SimTrailSurface& trail = *sim.trailSurfaces.created.at(0);
    // The completed loop is injected without any drawing, so the trail is put on screen by hand.
    // The count is taken afterwards, which leaves only what the second capture does to be
    // measured.
    trail.orderFrontRegardless();
    const int orderedOut = trail.orderedOut;

    completeLoop(loopAt(900, 500));
    // Two requests prove that the second capture really ran; otherwise an untouched trail would
    // mean nothing.
    EXPECT_EQ(sim.screenCapture.requests.size(), 2u);
    EXPECT_EQ(trail.orderedOut, orderedOut);
    EXPECT_TRUE(trail.isVisible());
    EXPECT_TRUE(sim.askPanelWindow.isVisible());
}

// The panel goes up as soon as the pixels are taken; a question asked before they are encoded waits for its own
// picture, never taking the previous capture's.
TEST_F(CircleFlow, TheAskPanelShowsWhileThePictureIsEncodedAndAQuestionWaitsForIt) {
    completeLoop(loopAt(500, 300));
    const auto firstImage = controller.latestCapturedImage();
    ASSERT_TRUE(firstImage);
    sim.askPanelWindow.press(AskPanelControl::close);
    // The page is made ready beforehand. When no start call is seen later, it is because the
    // question waits for its picture and not because the page is still loading.
    hudWindow().web.post(R"({"type":"ready"})");
    sim.mainLoop.runPending();

    // Set only after the first capture, which had to finish to provide an older image that could
    // be sent by mistake.
    sim.imaging.holdEncodings = true;
    // Another fill colour makes the second picture encode to different data, so the two images can
    // be told apart below.
    sim.screenCapture.fill = 0xff224466;
    completeLoop(loopAt(900, 500));
    EXPECT_TRUE(controller.capturePending());
    EXPECT_TRUE(sim.askPanelWindow.isVisible());
    // The same placement as for the first loop: 900 + 120 + 12 = 1032 across, and 500 + 60 - 96 =
    // 464 up.
    EXPECT_EQ(sim.askPanelWindow.frame().origin(), (Point{1032, 464}));
    ASSERT_FALSE(sim.trailSurfaces.created.empty());
    EXPECT_TRUE(sim.trailSurfaces.created.back()->isVisible());

    // The panel closes at once on submitting, although the question is only stored. Until the
    // encoding is released the user sees neither panel nor HUD.
    sim.askPanelWindow.press(AskPanelControl::why);
    sim.mainLoop.runPending();
    EXPECT_FALSE(sim.askPanelWindow.isVisible());
    EXPECT_FALSE(hudWindow().isVisible()) << "nothing is sent before the picture exists";
    EXPECT_TRUE(startCalls().empty());

    // Finishing the capture stores the new image first and then sends the waiting question, so the
    // single start call carries this picture and not the earlier one.
    sim.imaging.releaseEncodings();
    sim.mainLoop.runPending();
    EXPECT_FALSE(controller.capturePending());
    ASSERT_TRUE(controller.latestCapturedImage());
    EXPECT_NE(controller.latestCapturedImage(), firstImage);
    EXPECT_TRUE(hudWindow().isVisible());
    EXPECT_FALSE(sim.trailSurfaces.created.back()->isVisible());
    ASSERT_EQ(startCalls().size(), 1u);
    EXPECT_NE(startCalls()[0].find(*controller.latestCapturedImage()), std::string::npos);
    EXPECT_NE(startCalls()[0].find(CircleAskPanel::kWhyQuestion), std::string::npos);
}

// A picture that cannot be encoded takes the panel it brought up away again, and its waiting question with it.
TEST_F(CircleFlow, AnEncodingFailureAfterThePanelShowedWithdrawsItAndShowsTheAlert) {
    sim.imaging.holdEncodings = true;
    // Holding and failing together puts the failure after the panel has appeared and the question
    // was asked, the only moment when there is something to withdraw.
    sim.imaging.encodingFails = true;
    completeLoop(loopAt(500, 300));
    ASSERT_TRUE(sim.askPanelWindow.isVisible());
    sim.askPanelWindow.type("what is this?");
    EXPECT_TRUE(sim.askPanelWindow.pressKey(KeyCode::returnKey));

    sim.imaging.releaseEncodings();
    sim.mainLoop.runPending();
    ASSERT_EQ(sim.alerts.shown.size(), 1u);
    EXPECT_NE(sim.alerts.shown[0].informativeText.find("PNG encoding failed"), std::string::npos);
    EXPECT_FALSE(sim.askPanelWindow.isVisible());
    EXPECT_FALSE(sim.trailSurfaces.created.back()->isVisible());
    EXPECT_FALSE(controller.latestCapturedImage());
    EXPECT_FALSE(hudWindow().isVisible());
    EXPECT_FALSE(controller.capturePending());

    // Shown again and dismissed before its picture is ready, a panel leaves nothing waiting.
    sim.imaging.encodingFails = false;
    sim.imaging.holdEncodings = true;
    completeLoop(loopAt(500, 300));
    // Closing the panel does not cancel the encoding. The image is still stored when it finishes,
    // but with no question waiting the HUD stays hidden.
    sim.askPanelWindow.press(AskPanelControl::close);
    sim.imaging.releaseEncodings();
    sim.mainLoop.runPending();
    EXPECT_TRUE(controller.latestCapturedImage());
    EXPECT_FALSE(hudWindow().isVisible());
}

TEST_F(CircleFlow, ClipsFoundByThePageAreMergedIntoTheIslandWithTheListSpring) {
    std::vector<std::optional<Spring>> springs;
    // Records the animation of each change to the clip list, one entry for each message that
    // alters it, so the second entry belongs to the merge.
    const auto observation = controller.notchState().observe([&](const Change& change) {
        if (change.field == "recentClips") springs.push_back(change.animation);
    });
    auto clips = [](std::initializer_list<const char*> ids) {
        nlohmann::json list = nlohmann::json::array();
        for (const char* id : ids) list.push_back({{"id", id}, {"title", id}, {"url", std::string("https://v/") + id}});
        return list;
    };
    hudWindow().web.post(nlohmann::json{{"type", "clipsFound"}, {"clips", clips({"a", "b", "c", "d", "e"})}}.dump());
    hudWindow().web.post(nlohmann::json{{"type", "clipsFound"}, {"clips", clips({"x", "c", "y", "z"})}}.dump());
    sim.mainLoop.runPending();
    std::vector<std::string> ids;
    for (const auto& clip : controller.notchState().recentClips.get()) ids.push_back(clip.id);
    // New clips come first in their own order, then the older ones that are not repeated, up to
    // six. The second message gives x, c, y, z; the old c is dropped as a duplicate, a and b fill
    // the last two places, and d and e fall off.
    EXPECT_EQ(ids, (std::vector<std::string>{"x", "c", "y", "z", "a", "b"}));
    ASSERT_EQ(springs.size(), 2u);
    EXPECT_EQ(springs[1], (Spring{0.34, 0.84}));

    hudWindow().web.post(R"({"type":"usageUpdated","remainingPct":42.5,"resetLabel":"Resets Tue"})");
    sim.mainLoop.runPending();
    EXPECT_DOUBLE_EQ(controller.notchState().usageRemainingPct, 42.5);
    EXPECT_EQ(controller.notchState().usageResetLabel.get(), "Resets Tue");
}

// Shows and hides the HUD by the menu command, the monitor's callback and the page's close
// message. After each one the island's flag and the arrow keys must agree with the window, as both
// follow visibility and not the command that changed it.
TEST_F(CircleFlow, EveryToggleLeavesTheIslandsFlagEqualToTheHudsVisibilityAndArrowsFollowIt) {
    GlobalCircleMonitor& monitor = controller.monitor();
    EXPECT_FALSE(monitor.onNudgeOverlay(false, 1, 0)) << "a hidden HUD moves nothing";
    const auto arrowKeys = [&] { return sim.hotKeys.registered().size() - 1; };  // all but the toggle

    ASSERT_TRUE(sim.application.triggerAction(AppDelegate::kToggleHudAction));
    EXPECT_TRUE(hudWindow().isVisible());
    EXPECT_TRUE(controller.notchState().overlayVisible);
    EXPECT_TRUE(monitor.arrowsActive);
    EXPECT_EQ(arrowKeys(), 8u) << "without a key tap the arrows are hot keys while the HUD shows";
    // True tells the monitor that the key was used. While the HUD is hidden the same call returns
    // false.
    EXPECT_TRUE(monitor.onNudgeOverlay(false, 1, 0));

    monitor.onToggleOverlay();
    EXPECT_FALSE(hudWindow().isVisible());
    EXPECT_FALSE(controller.notchState().overlayVisible);
    EXPECT_FALSE(monitor.arrowsActive);
    EXPECT_EQ(arrowKeys(), 0u);

    // The HUD is already hidden here, so a close that arrives late must leave the flag off and not
    // flip it back.
    hudWindow().web.post(R"({"type":"close"})");
    sim.mainLoop.runPending();
    EXPECT_FALSE(controller.notchState().overlayVisible);
}

}  // namespace
}  // namespace orbel
