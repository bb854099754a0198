// The island as the application controller wires it, on the simulated desktop.
#include "app/AppDelegate.h"
#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// Launches the controller with Accessibility granted before run, since launch reads the permission
// and passes it to the island. Screen Recording stays ungranted, and tests that need it turn it on
// themselves.
class NotchWiring : public ::testing::Test {
protected:
    NotchWiring() {
        Screen screen = SimScreens::makeScreen(0, {0, 0, 1440, 900});
        // With the visible frame equal to the whole frame, no strip at a screen edge is set aside,
        // and the positions below can be worked out from 1440 by 900 alone.
        screen.visibleFrame = screen.frame;
        sim.screens.setScreens({screen});
        sim.permissions.accessibility = true;
        sim.application.run(controller);
        sim.mainLoop.runPending();
    }

    SimNotchWindow& window() { return *sim.notchWindows.created.at(0); }
    NotchPanelState& state() { return controller.notchState(); }
    // The paths of the requests sent so far, after the address of the service.
    std::vector<std::string> requests() {
        // The service address is cut off by length without being compared, so a request to some
        // other server would show up as a garbled path.
        std::vector<std::string> out;
        for (const auto& exchange : sim.http.exchanges()) {
            out.push_back(exchange.request.method + " " + exchange.request.url.substr(std::string(kBase).size()));
        }
        return out;
    }
    // The index counts requests in the order they were sent, starting at 0. The main loop is
    // drained so that the answer has reached the island's state on return.
    void answer(std::size_t index, const std::string& body) {
        sim.http.respond(index, HttpResponse{200, {}, body});
        sim.mainLoop.runPending();
    }

    static constexpr const char* kBase = "http://127.0.0.1:3003";
    SimPlatform sim;
    AppDelegate controller{sim.platform()};
};

TEST_F(NotchWiring, LaunchShowsTheIslandThenSyncsClipsAndFetchesUsage) {
    ASSERT_EQ(sim.notchWindows.created.size(), 1u);
    // The island is centred at the top: 418 + 604 / 2 = 720 is the middle of the screen, and 360 +
    // 540 = 900 is its upper edge.
    EXPECT_EQ(window().frame(), (Rect{418, 360, 604, 540}));
    EXPECT_EQ(window().shown().content, NotchContent::collapsedPill);
    EXPECT_EQ(state().serverURL.get(), kBase);
    EXPECT_TRUE(state().axGranted);
    EXPECT_EQ(requests(), (std::vector<std::string>{"GET /api/translate/clips", "GET /api/translate/usage"}));
    // Index 1 is the usage request. The clip request at index 0 stays unanswered, so usage does
    // not wait for the clips.
    answer(1, R"({"weekly": {"remainingPct": 42, "resetLabel": "Resets Tue"}, "email": "ada@uni.example"})");
    EXPECT_DOUBLE_EQ(state().usageRemainingPct, 42);
    EXPECT_EQ(state().accountEmail.get(), "ada@uni.example");
}

TEST_F(NotchWiring, ExpandingRefreshesThenSyncsAndFetches) {
    const auto before = sim.http.exchanges().size();
    // Changed without firing the change callback, so the island can learn of it only because
    // expanding reads the permissions again.
    sim.permissions.screenCapture = true;
    // The pointer is moved first because the event carries no position. The spot is at the middle
    // of the screen and 20 below its top, over the collapsed island.
    sim.screens.movePointer({720, 880});
    sim.eventMonitors.sendElsewhere({EventType::mouseMoved});
    sim.mainLoop.runPending();
    ASSERT_TRUE(state().isExpanded);
    EXPECT_TRUE(state().srGranted) << "permissions are read again first";
    const auto all = requests();
    // Only what was sent after expanding is compared, as launch has already made the same two
    // requests.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              (std::vector<std::string>{"GET /api/translate/clips", "GET /api/translate/usage"}));
}

TEST_F(NotchWiring, FoundClipsGoThroughTheIslandSoTheTabFallsBackToRecent) {
    ASSERT_EQ(state().clipFilter.get(), NotchClipFilter::saved);
    // Calls the HUD's callback directly, so the page's message is bypassed and just the wiring
    // from HUD to island is tested.
    controller.hudPanel()->onClipsFound({NotchRagClip{"a", "v", "c", "t", "", 0, 60, false, "u", false}});
    EXPECT_EQ(state().recentClips->size(), 1u);
    EXPECT_EQ(state().clipFilter.get(), NotchClipFilter::recent);
}

TEST_F(NotchWiring, StarringAClipSavesItAndSyncs) {
    const NotchRagClip clip{"a", "v", "c", "t", "", 0, 60, false, "u", false};
    controller.notchPanel()->setRecentClips({clip});
    sim.mainLoop.runPending();
    window().actions.onToggleSaveClip(clip);
    // The star shows at once, before the server has answered the request.
    EXPECT_TRUE(state().recentClips->front().saved);
    const auto index = sim.http.exchanges().size() - 1;
    EXPECT_EQ(requests().back(), "POST /api/translate/clips");
    // The new sync is sent only after the save is answered. Until then the POST is the last
    // request, as checked above.
    answer(index, "{}");
    EXPECT_EQ(requests().back(), "GET /api/translate/clips");
}

// Pauses from the menu and resumes from the island, so the two switches must act on one shared
// setting. If either kept its own, the second toggle would pause again.
TEST_F(NotchWiring, PausingFromAnySourceReachesTheIslandAndTheMonitor) {
    ASSERT_TRUE(sim.application.triggerAction("toggle-circling"));
    EXPECT_FALSE(state().circlingEnabled) << "the menu's pause shows on the island";
    window().actions.onToggleCircling();
    EXPECT_TRUE(state().circlingEnabled);
    EXPECT_TRUE(controller.monitor().enabled) << "the island's resume reaches the monitor";
}

TEST_F(NotchWiring, TheSetupGuideAndThePermissionDotsOpenTheOnboardingWindow) {
    window().actions.onOpenSetupGuide();
    sim.mainLoop.runPending();
    EXPECT_TRUE(sim.onboardingWindow.isVisible());
    EXPECT_EQ(controller.onboardingController()->model().screen.get(), OnboardingScreen::screenRecording)
        << "Accessibility is granted: the guide starts at the missing permission";
    // A permission dot opens its own step even when that permission is already granted, unlike the
    // guide, which skips ahead to the missing one.
    window().actions.onOpenAccessibility();
    sim.mainLoop.runPending();
    EXPECT_EQ(controller.onboardingController()->model().screen.get(), OnboardingScreen::accessibility);
}

TEST_F(NotchWiring, ReopeningPinsTheIslandOpenAndQuitEndsTheApplication) {
    sim.application.reopen();
    sim.mainLoop.runPending();
    EXPECT_TRUE(state().isExpanded);
    // Pinning matters because the pointer is not over the island when the application is reopened.
    EXPECT_TRUE(controller.notchPanel()->pinnedOpen);
    EXPECT_EQ(window().activations, 1);
    window().actions.onQuit();
    EXPECT_TRUE(sim.application.terminated());
}

}  // namespace
}  // namespace orbel
