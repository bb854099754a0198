/*
 * Drives the account, onboarding and permission paths of the application on the simulated
 * platform, after checking the launch gate alone against a table. The fixture's tests launch the
 * controller, act through its panels, the onboarding window or published commands, and answer the
 * recorded HTTP requests by hand. They then read the effects from the simulated keychain, the
 * client's session cookie, the HUD page and the island's state. Whatever the launch itself must
 * see, such as a stored token, a locked keychain or a refused key tap, has to be set before
 * launch().
 */
#include "app/AppDelegate.h"
#include "app/OnboardingGate.h"
#include "onboarding/OnboardingViewActions.h"

#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using nlohmann::json;

TEST(OnboardingGate, OpensUnlessCompletedWithATokenOrBothPermissions) {
    struct Case {
        bool completed, token, ax, sr, shown;
    };
    // The columns follow Case: completed, token, Accessibility, Screen Recording, then the
    // expected answer. The third row has no permission but a token, so the gate stays shut; the
    // last two rows each lack one permission and open it.
    const Case cases[] = {
        {false, false, false, false, true}, {false, true, true, true, true},  {true, true, false, false, false},
        {true, false, true, true, false},   {true, false, true, false, true}, {true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SimPermissions permissions;
        // Wraps the simulated permissions to count the preflights. It holds them by reference, so
        // the grants set after its construction are still seen.
        struct Counting final : Permissions {
            explicit Counting(SimPermissions& p) : inner(p) {}
            bool accessibilityTrusted() override { return inner.accessibilityTrusted(); }
            bool screenCapturePreflight() override {
                ++preflights;
                return inner.screenCapturePreflight();
            }
            void requestScreenCaptureAccess() override {}
            SimPermissions& inner;
            int preflights = 0;
        } counting(permissions);
        permissions.accessibility = c.ax;
        permissions.screenCapture = c.sr;
        EXPECT_EQ(shouldShowOnboardingAtLaunch(c.completed, c.token, counting), c.shown)
            << c.completed << c.token << c.ax << c.sr;
        // The count depends on Accessibility alone: the second row is not completed, which already
        // decides the answer, yet one preflight is expected.
        EXPECT_EQ(counting.preflights, c.ax ? 1 : 0) << "Screen Recording is asked only with Accessibility";
    }
}

class AppAccountTest : public ::testing::Test {
protected:
    AppAccountTest() { sim.screens.setScreens({SimScreens::makeScreen(0, {0, 0, 1440, 900})}); }

    // The loop is run once after the start, so that work queued during the launch is done before a
    // test looks at the result.
    void launch() {
        sim.application.run(controller);
        sim.mainLoop.runPending();
    }
    // The requests to one path, in order.
    std::vector<const SimHttpClient::Exchange*> requestsTo(const std::string& path) const {
        // These point into the client's own list of exchanges, and answer() finds the index from
        // their distance to its start. Fetch them again after any step that may send another
        // request.
        std::vector<const SimHttpClient::Exchange*> found;
        for (const auto& exchange : sim.http.exchanges()) {
            if (exchange.request.url == std::string("http://127.0.0.1:3003") + path) found.push_back(&exchange);
        }
        return found;
    }
    void answer(const SimHttpClient::Exchange* exchange, int status, const std::string& body) {
        const auto index = static_cast<std::size_t>(exchange - sim.http.exchanges().data());
        sim.http.respond(index, HttpResponse{status, {}, body});
        sim.mainLoop.runPending();
    }
    std::optional<std::string> sessionCookie(const std::string& server) const {
        return sim.http.sessionCookie(server, TranslateHudPanel::kSessionCookieName);
    }
    // Needs a HUD window to exist already; front() on an empty list is undefined.
    SimHudWindow& hudWindow() { return *sim.hudWindows.created.front(); }
    OnboardingViewActions& actions() { return *sim.onboardingWindow.actions(); }

    // Declared before the controller, which is built from its platform: members are destroyed in
    // reverse order, so the platform outlives the controller.
    SimPlatform sim;
    AppDelegate controller{sim.platform()};
};

TEST_F(AppAccountTest, AFirstLaunchShowsTheAccountEntry035sLaterAndFetchesUsage) {
    launch();
    EXPECT_FALSE(sim.onboardingWindow.isVisible());
    // The two steps enclose the delay: nothing at 0.34 s, the window at 0.34 + 0.01 = 0.35 s.
    sim.mainLoop.advance(0.34);
    EXPECT_FALSE(sim.onboardingWindow.isVisible());
    sim.mainLoop.advance(0.01);
    EXPECT_TRUE(sim.onboardingWindow.isVisible());

    const auto usage = requestsTo("/api/translate/usage");
    ASSERT_EQ(usage.size(), 1u);
    // Planted so that the last check can see it go: the reply names no account, and that must
    // clear the address. The reply has no reset label either, so the default text is expected.
    controller.notchState().accountEmail = std::string("stale@example.org");
    answer(usage[0], 200, R"({"weekly":{"remainingPct":42}})");
    EXPECT_EQ(controller.notchState().usageRemainingPct.get(), 42);
    EXPECT_EQ(controller.notchState().usageResetLabel.get(), "Resets Mon");
    EXPECT_FALSE(controller.notchState().accountEmail->has_value());
}

TEST_F(AppAccountTest, ACompletedSignedInLaunchNeverShowsOnboarding) {
    sim.defaults.setBool(Settings::kOnboardingCompletedKey, true);
    // This temporary store writes to the same simulated keychain the controller reads, so the
    // token is in place before the launch.
    SessionTokenStore(sim.secureStore, [] { return std::string(ORBEL_DEFAULT_SERVER_URL); }).saveSessionToken("tok");
    launch();
    // Five seconds is well past the 0.35 s after which a first launch shows the window.
    sim.mainLoop.advance(5);
    EXPECT_FALSE(sim.onboardingWindow.isVisible());
}

TEST_F(AppAccountTest, SigningInThroughTheWindowStoresTheTokenReloadsTheHudAndFetchesUsage) {
    launch();
    // Opens the window by hand, so the test need not wait out the delay.
    controller.hudPanel()->onOpenAccount();
    EXPECT_TRUE(sim.onboardingWindow.isVisible());
    const auto loadsBefore = hudWindow().web.loads.size();

    actions().setEmail("ada@example.org");
    actions().sendCode();
    // back() is the request the action just sent; both steps of the sign-in and the later logout
    // use the same path, so the order of these calls matters.
    answer(requestsTo("/api/translate/auth").back(), 200, R"({"id":"ch-1","devCode":"12345678"})");
    actions().setCode("12345678");
    actions().verifyCode();
    // Counted before the reply is delivered, because the reply is what sets off the new fetch.
    const auto usageBefore = requestsTo("/api/translate/usage").size();
    answer(requestsTo("/api/translate/auth").back(), 200, R"({"token":"tok-1","account":{"email":"ada@example.org"}})");

    EXPECT_EQ(SessionTokenStore(sim.secureStore, [] { return std::string(ORBEL_DEFAULT_SERVER_URL); }).readSessionToken(), "tok-1");
    EXPECT_EQ(sessionCookie(ORBEL_DEFAULT_SERVER_URL), "tok-1") << "the clip calls carry the new session";
    EXPECT_EQ(controller.notchState().accountEmail.get(), "ada@example.org");
    ASSERT_FALSE(hudWindow().web.pendingCookies.empty()) << "the page reloads with the new session as its cookie";
    EXPECT_EQ(hudWindow().web.pendingCookies.back().cookie.value, "tok-1");
    EXPECT_EQ(requestsTo("/api/translate/usage").size(), usageBefore + 1);
    EXPECT_EQ(controller.onboardingController()->model().screen.get(), OnboardingScreen::accessibility);

    // The sign-in has moved on to the Accessibility screen, so the test returns to the account
    // screen before signing out.
    controller.onboardingController()->model().goToScreen(OnboardingScreen::account);
    actions().signOut();
    const auto logout = requestsTo("/api/translate/auth").back();
    EXPECT_EQ(json::parse(*logout->request.body), (json{{"action", "logout"}}));
    EXPECT_NE(std::find(logout->request.headers.begin(), logout->request.headers.end(),
                        std::pair<std::string, std::string>{"Authorization", "Bearer tok-1"}),
              logout->request.headers.end());
    // The logout request is never answered here: the token, the cookie and the address must go
    // without waiting for the service.
    EXPECT_FALSE(SessionTokenStore(sim.secureStore, [] { return std::string(ORBEL_DEFAULT_SERVER_URL); }).readSessionToken());
    EXPECT_FALSE(sessionCookie(ORBEL_DEFAULT_SERVER_URL));
    EXPECT_FALSE(controller.notchState().accountEmail->has_value());
    // The test never completes the pending cookie of the sign-in, so the one extra load belongs to
    // the sign-out.
    EXPECT_EQ(hudWindow().web.loads.size(), loadsBefore + 1) << "signed out, the page reloads without a cookie";
}

TEST_F(AppAccountTest, ASessionTheKeychainRefusesStillGoesWithThePageAndTheUsageForThisRun) {
    // A locked keychain keeps nothing, so the token can live only in memory; the checks below
    // follow it to the page's cookie and to the usage request's header.
    sim.secureStore.locked = true;
    launch();
    controller.hudPanel()->onOpenAccount();
    actions().setEmail("ada@example.org");
    actions().sendCode();
    answer(requestsTo("/api/translate/auth").back(), 200, R"({"id":"ch-1"})");
    actions().setCode("12345678");
    actions().verifyCode();
    answer(requestsTo("/api/translate/auth").back(), 200, R"({"token":"tok-1","account":{"email":"ada@example.org"}})");

    EXPECT_TRUE(sim.secureStore.items.empty());
    EXPECT_EQ(controller.onboardingController()->model().statusText.get(),
              std::optional<std::string>(SignInFlow::kNotKeptLocked));
    ASSERT_FALSE(hudWindow().web.pendingCookies.empty());
    EXPECT_EQ(hudWindow().web.pendingCookies.back().cookie.value, "tok-1");
    // The launch has already asked for the usage without a session; back() takes the request sent
    // after the sign-in.
    const auto usage = requestsTo("/api/translate/usage").back();
    EXPECT_NE(std::find(usage->request.headers.begin(), usage->request.headers.end(),
                        std::pair<std::string, std::string>{"Authorization", "Bearer tok-1"}),
              usage->request.headers.end());
    EXPECT_EQ(hudWindow().web.embeddedOrigins, std::vector<std::string>{NotchPlayerOrigins::kDefaultEmbedOrigin})
        << "the page plays its clips from the island's embed origin";
}

TEST_F(AppAccountTest, TheClientsSessionCookieFollowsTheStoredTokenTheIslandsSignInAndTheServer) {
    // A second store over the same keychain lets the test change the token without the controller
    // knowing; onAuthChanged() is what makes it read the token again.
    SessionTokenStore tokens(sim.secureStore, [] { return std::string(ORBEL_DEFAULT_SERVER_URL); });
    tokens.saveSessionToken("tok-0");
    launch();
    EXPECT_EQ(sessionCookie(ORBEL_DEFAULT_SERVER_URL), "tok-0") << "a restart hands the stored session back";
    EXPECT_FALSE(requestsTo("/api/translate/clips").empty());

    tokens.deleteSessionToken();
    controller.notchPanel()->onAuthChanged();
    EXPECT_FALSE(sessionCookie(ORBEL_DEFAULT_SERVER_URL));
    tokens.saveSessionToken("tok-2");
    controller.notchPanel()->onAuthChanged();
    EXPECT_EQ(sessionCookie(ORBEL_DEFAULT_SERVER_URL), "tok-2");

    // The alert's answer, button 0 with the typed address, must be queued before the command that
    // shows the alert.
    sim.alerts.answers.push_back({0, "https://study.example"});
    ASSERT_TRUE(sim.application.triggerAction("prompt-server"));
    EXPECT_FALSE(sessionCookie(ORBEL_DEFAULT_SERVER_URL)) << "the old service keeps no session";
    EXPECT_FALSE(sessionCookie("https://study.example")) << "a token goes only to the server that issued it";
}

TEST_F(AppAccountTest, TheScreenRecordingAlertsButtonsOpenTheSettingsRelaunchOrCancel) {
    launch();
    // One answer for each of the three loops below, in order: open the settings, relaunch, cancel.
    sim.alerts.answers = {{0, ""}, {1, ""}, {2, ""}};
    ASSERT_TRUE(controller.monitor().onLoopCompleted);
    // Both ways to a picture are closed, the capture by an error and the screenshot tool by not
    // starting, which leads each loop to the alert.
    sim.screenCapture.screenshotError = PlatformError{"denied"};
    sim.screenshotTool.launches = false;
    const DetectedLoop loop{{{10, 10}, {60, 10}, {60, 60}, {10, 60}, {10, 20}, {20, 10}, {30, 10}}, {10, 10, 50, 50}};

    controller.monitor().onLoopCompleted(loop, *sim.screens.mainScreen());
    sim.mainLoop.runPending();
    EXPECT_EQ(sim.permissions.screenCaptureRequests, 2) << "the alert asks, then opening the pane asks first";
    EXPECT_EQ(sim.workspace.opened,
              std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"});
    EXPECT_EQ(controller.onboardingController()->model().screen.get(), OnboardingScreen::screenRecording);

    controller.monitor().onLoopCompleted(loop, *sim.screens.mainScreen());
    sim.mainLoop.runPending();
    ASSERT_EQ(sim.runningCopies.launches.size(), 1u);
    EXPECT_EQ(sim.runningCopies.launches[0].arguments, std::vector<std::string>{"--relaunch"});
    EXPECT_TRUE(sim.application.terminated());

    // The simulated application goes on working after terminated() turns true, so the cancel
    // button can be tried in the same test. Only the number of alerts may grow; the opened panes
    // and the launched copies stay at one.
    controller.monitor().onLoopCompleted(loop, *sim.screens.mainScreen());
    sim.mainLoop.runPending();
    EXPECT_EQ(sim.alerts.shown.size(), 3u);
    EXPECT_EQ(sim.workspace.opened.size(), 1u);
    EXPECT_EQ(sim.runningCopies.launches.size(), 1u);
}

TEST_F(AppAccountTest, PermissionsAreReadAfreshOnActivationAndTheKeyTapFollowsAccessibility) {
    sim.keyboardEventTap.refuse(true);
    launch();
    EXPECT_FALSE(controller.notchState().axGranted);
    EXPECT_FALSE(controller.monitor().keyTapPort());
    // The refusal is lifted first and Accessibility granted only later, so the two activations
    // show which of the two the retry waits for.
    sim.keyboardEventTap.refuse(false);
    sim.application.becomeActive();
    EXPECT_FALSE(controller.monitor().keyTapPort()) << "no retry without Accessibility";
    sim.permissions.accessibility = true;
    sim.application.becomeActive();
    EXPECT_TRUE(controller.notchState().axGranted);
    EXPECT_TRUE(controller.monitor().keyTapPort());

    sim.permissions.screenCapture = true;
    // No activation happens here, so the island can learn of the grant only through this refresh.
    controller.onboardingController()->model().refreshPermissions();
    EXPECT_TRUE(controller.notchState().srGranted) << "the onboarding poll reports into the island";
}

TEST_F(AppAccountTest, TheAccountAndPermissionCommandsArePublished) {
    launch();
    ASSERT_TRUE(sim.application.triggerAction("setup-guide"));
    EXPECT_EQ(controller.onboardingController()->model().screen.get(), OnboardingScreen::accessibility);
    ASSERT_TRUE(sim.application.triggerAction("open-screen-recording-settings"));
    ASSERT_TRUE(sim.application.triggerAction("open-accessibility-settings"));
    // One pane for each of the two settings commands; the setup guide before them opens none.
    EXPECT_EQ(sim.workspace.opened.size(), 2u);
    ASSERT_TRUE(sim.application.triggerAction("account"));
    ASSERT_TRUE(sim.application.triggerAction("relaunch"));
    EXPECT_EQ(sim.runningCopies.launches.size(), 1u);
}

}  // namespace
}  // namespace orbel
