/*
 * Runs the onboarding model against simulated permissions, haptics, HTTP and main loop, so that
 * time and server answers move only when a test says so. Tests set a permission or call an entry
 * point, then advance the clock or answer the pending request, and check the published fields,
 * taps and callbacks. The table-driven tests build a separate test bed per case, which keeps
 * stored settings and screens from leaking between cases.
 */
#include "onboarding/OnboardingTestBed.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using nlohmann::json;
using S = OnboardingScreen;

// The bed is a base class, so its members are used here by their bare names, and the framework
// constructs a new one for each test.
class OnboardingModelTest : public ::testing::Test, protected OnboardingTestBed {};

TEST_F(OnboardingModelTest, StartsWithTheInitialValuesAndReadsThePermissionsSilently) {
    sim.permissions.accessibility = true;
    OnboardingModel& m = model();
    EXPECT_EQ(m.screen.get(), S::signIn);
    EXPECT_EQ(m.remainingPct.get(), 100.0);
    EXPECT_EQ(m.resetLabel.get(), "Resets Mon");
    EXPECT_EQ(m.resendCooldown.get(), 0);
    // No poll has started, so this value can come only from the read in the constructor.
    EXPECT_TRUE(m.axGranted);
    EXPECT_FALSE(m.srGranted);
    EXPECT_EQ(m.serverBaseURL, kBase);
    EXPECT_FALSE(m.permTimer);
    // Number 4 is the last valid screen; 5 and -1 lie just outside the range and give no screen.
    EXPECT_EQ(onboardingScreen(4), S::account);
    EXPECT_FALSE(onboardingScreen(5));
    EXPECT_FALSE(onboardingScreen(-1));
}

TEST_F(OnboardingModelTest, ANewGrantTapsAtOnceAndMovesOnFromItsStep0_65sLater) {
    OnboardingModel& m = model();
    int reports = 0;
    m.onPermissionsChanged = [&](bool, bool) { ++reports; };
    m.goToScreen(S::accessibility);
    m.startPermissionPolling();
    // The one report comes from the read that startPermissionPolling makes before its first tick.
    EXPECT_EQ(reports, 1);

    sim.permissions.accessibility = true;
    // The tick at 1.0 s sees the grant and schedules the move for 1.65 s. The next two advances
    // stop at 1.64 s and 1.65 s, just before and on that moment, and both fall short of the next
    // poll at 2.0 s.
    sim.mainLoop.advance(1.0);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(sim.haptics.played, std::vector<HapticPattern>{HapticPattern::levelChange});
    sim.mainLoop.advance(0.64);
    EXPECT_EQ(m.screen.get(), S::accessibility);
    sim.mainLoop.advance(0.01);
    EXPECT_EQ(m.screen.get(), S::screenRecording);

    // Granted while on another screen: only the tap.
    m.goToScreen(S::ready);
    sim.permissions.screenCapture = true;
    // Runs the clock from 1.65 s to 3.65 s, over the polls at 2 s and 3 s. The first sees the
    // grant and taps, the second finds nothing new, and each reports, which takes the count from 2
    // to 4.
    sim.mainLoop.advance(2.0);
    EXPECT_EQ(sim.haptics.played.size(), 2u);
    EXPECT_EQ(m.screen.get(), S::ready);
    EXPECT_EQ(reports, 4) << "reported every second, changed or not";
}

TEST_F(OnboardingModelTest, BothGrantsInOneTickAndALeftStepMakesTheDelayedMoveDoNothing) {
    OnboardingModel& m = model();
    m.goToScreen(S::accessibility);
    m.startPermissionPolling();
    sim.permissions.accessibility = true;
    sim.permissions.screenCapture = true;
    sim.mainLoop.advance(1.0);
    // One tap per permission, but just the Accessibility grant matches the screen and schedules a
    // move.
    EXPECT_EQ(sim.haptics.played.size(), 2u);
    sim.mainLoop.advance(0.65);
    EXPECT_EQ(m.screen.get(), S::ready) << "the delayed step reads the flags as they are when it runs";

    // The grant has to be withdrawn and seen as withdrawn by a poll first; otherwise the flag
    // stays true and setting it again is no new grant.
    sim.permissions.accessibility = false;
    m.goToScreen(S::accessibility);
    sim.mainLoop.advance(1.0);
    sim.permissions.accessibility = true;
    sim.mainLoop.advance(1.0);
    m.goToScreen(S::signIn);
    sim.mainLoop.advance(1.0);
    EXPECT_EQ(m.screen.get(), S::signIn);
}

TEST_F(OnboardingModelTest, PollingStopsWithTheWindowAndWithTheModel) {
    model().startPermissionPolling();
    model().startPermissionPolling();
    EXPECT_EQ(sim.mainLoop.activeTimerCount(), 1) << "a restart replaces the running poll";
    model().stopPermissionPolling();
    EXPECT_FALSE(model().permTimer);
    EXPECT_EQ(sim.mainLoop.activeTimerCount(), 0);

    // A model owned by this pointer alone, so the reset below really destroys it while its poll
    // and countdown are running.
    auto loose = OnboardingModel::create({sim.mainLoop, sim.permissions, sim.haptics, settings, tokens, signIn, api},
                                         kBase);
    int reports = 0;
    loose->onPermissionsChanged = [&](bool, bool) { ++reports; };
    loose->startPermissionPolling();
    loose->startResendCooldown();
    loose.reset();
    sim.mainLoop.advance(3.0);
    // The single report dates from the start of polling; three seconds after the reset no tick has
    // added another.
    EXPECT_EQ(reports, 1);
}

TEST_F(OnboardingModelTest, TheResendCountdownRunsFrom45To0AndAFreshCodeRestartsIt) {
    OnboardingModel& m = model();
    m.email = "ada@example.org";
    std::vector<std::optional<Spring>> challengeAnimations;
    const Observation watch = m.observe([&](const Change& change) {
        if (change.field == "challengeId") challengeAnimations.push_back(change.animation);
    });
    m.sendSignInCode();
    answer(200, R"({"id":"ch-1","devCode":"12345678"})");
    EXPECT_EQ(sim.haptics.played, std::vector<HapticPattern>{HapticPattern::generic});
    // The observer sees the spring because codeSent sets the challenge inside withAnimation.
    EXPECT_EQ(challengeAnimations.back(), (Spring{0.34, 0.88}));
    EXPECT_EQ(m.devCodeHint.get(), "12345678");
    EXPECT_FALSE(m.statusText->has_value());
    EXPECT_EQ(m.resendCooldown.get(), 45);

    // Ten ticks take 45 to 35. The second code then starts again at 45, so 44 ticks leave 1, the
    // 45th reaches 0 and the 46th cancels the timer.
    sim.mainLoop.advance(10);
    EXPECT_EQ(m.resendCooldown.get(), 35);
    m.sendSignInCode();
    answer(200, R"({"id":"ch-2"})");
    EXPECT_EQ(m.resendCooldown.get(), 45);
    EXPECT_EQ(m.challengeId.get(), "ch-2");
    sim.mainLoop.advance(44);
    EXPECT_EQ(m.resendCooldown.get(), 1);
    sim.mainLoop.advance(1);
    EXPECT_EQ(m.resendCooldown.get(), 0);
    // cooldownTimer keeps its handle after the countdown, so the test can ask whether it is still
    // active.
    EXPECT_TRUE(m.cooldownTimer->isActive());
    sim.mainLoop.advance(1);
    EXPECT_FALSE(m.cooldownTimer->isActive()) << "the timer stops a second after reaching 0";
}

TEST_F(OnboardingModelTest, AVerifiedCodeSignsInReportsAndMovesToTheFirstMissingStep) {
    // With Accessibility granted, the first missing step is Screen Recording, which appears as
    // screen 2 in the events below.
    sim.permissions.accessibility = true;
    OnboardingModel& m = model();
    std::vector<std::string> events;
    m.onAuthenticated = [&](const std::string& token, const std::string& email) {
        events.push_back("authenticated " + token + " " + email + " on " +
                         std::to_string(static_cast<int>(m.screen.get())));
    };
    m.onScreenChanged = [&](OnboardingScreen s) { events.push_back("screen " + std::to_string(static_cast<int>(s))); };
    m.challengeId = std::string("ch-1");
    m.devCodeHint = std::string("12345678");
    m.code = "1234 5678";
    m.verifySignInCode();
    EXPECT_TRUE(m.busy);
    answer(200, R"({"token":"tok","account":{"email":"named@example.org"}})");
    // The screen number inside the first event is still 0, sign-in, which shows that
    // onAuthenticated runs before the move. The address is the one in the server's answer, as the
    // test never fills in the email field.
    EXPECT_EQ(events, (std::vector<std::string>{"authenticated tok named@example.org on 0", "screen 2"}));
    EXPECT_EQ(m.signedInEmail.get(), "named@example.org");
    EXPECT_FALSE(m.challengeId->has_value());
    EXPECT_FALSE(m.devCodeHint->has_value());
    EXPECT_EQ(m.code.get(), "");
    EXPECT_FALSE(m.busy);
    EXPECT_EQ(sim.haptics.played, std::vector<HapticPattern>{HapticPattern::levelChange});
    EXPECT_EQ(tokens.readSessionToken(), "tok");
}

TEST_F(OnboardingModelTest, SignOutReturnsToSignInKeepingTheTypedEmailAndTheUsage) {
    tokens.saveSessionToken("tok");
    OnboardingModel& m = model();
    m.email = "ada@example.org";
    m.signedInEmail = std::string("ada@example.org");
    // Values other than the defaults of 100 and "Resets Mon", so that a sign-out which reset the
    // usage would be noticed.
    m.remainingPct = 42;
    m.resetLabel = "Resets Tue";
    m.errorText = std::string("old");
    m.goToScreen(S::account);
    int signedOut = 0;
    m.onSignedOut = [&] { ++signedOut; };
    m.signOut();
    // No answer has been given to the logout request, so the screen moves without waiting for the
    // service.
    EXPECT_EQ(m.screen.get(), S::signIn);
    EXPECT_EQ(signedOut, 1);
    EXPECT_EQ(m.email.get(), "ada@example.org");
    EXPECT_FALSE(m.signedInEmail->has_value());
    EXPECT_FALSE(m.errorText->has_value());
    EXPECT_EQ(m.remainingPct.get(), 42);
    EXPECT_EQ(m.resetLabel.get(), "Resets Tue");
    EXPECT_EQ(lastBody(), (json{{"action", "logout"}}));
    EXPECT_FALSE(tokens.readSessionToken());
}

TEST_F(OnboardingModelTest, TheAccountAnswerMovesTheScreenByItsRules) {
    struct Case {
        const char* what;
        bool authenticated;
        bool showAccount;
        bool completed;
        OnboardingScreen from;
        OnboardingScreen to;
    };
    // The rows follow the branches of the account answer: the first two reach the account screen
    // by request and by completion, the next two show that only sign-in moves on to a missing
    // step, and the last four show that a signed-out answer leaves both permission screens alone
    // but sends others to sign-in.
    const Case cases[] = {
        {"signed in, shown as account", true, true, false, S::ready, S::account},
        {"signed in, completed", true, false, true, S::accessibility, S::account},
        {"signed in on sign-in", true, false, false, S::signIn, S::screenRecording},
        {"signed in elsewhere", true, false, false, S::ready, S::ready},
        {"signed out on a permission step", false, true, true, S::accessibility, S::accessibility},
        {"signed out on screen recording", false, false, false, S::screenRecording, S::screenRecording},
        {"signed out on ready", false, false, false, S::ready, S::signIn},
        {"signed out on account", false, true, true, S::account, S::signIn},
    };
    sim.permissions.accessibility = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A completed flag set for one case would change the outcome of the later ones, so each
        // case has its own settings and model.
        OnboardingTestBed bed;
        bed.sim.permissions.accessibility = true;
        if (c.completed) bed.settings.setOnboardingCompleted();
        OnboardingModel& m = bed.model();
        m.goToScreen(c.from);
        m.refreshAccount(c.showAccount, false);
        const json body = {{"authenticated", c.authenticated},
                           {"account", {{"email", "ada@example.org"}}},
                           {"weekly", {{"remainingPct", 42.5}, {"resetLabel", "Resets Tue"}}}};
        bed.answer(200, body.dump());
        EXPECT_EQ(m.screen.get(), c.to);
        // The body carries the email in each case, so the signed-out rows prove that the model
        // drops it instead of finding none.
        EXPECT_EQ(m.signedInEmail.get(), c.authenticated ? std::optional<std::string>("ada@example.org") : std::nullopt);
        EXPECT_EQ(m.remainingPct.get(), 42.5);
    }
}

TEST_F(OnboardingModelTest, AFailedAccountRefreshChangesNothing) {
    OnboardingModel& m = model();
    m.goToScreen(S::ready);
    m.refreshAccount(true, false);
    // Covers a request that never reaches the service, then one answered with status 500 and a
    // body that is not JSON. Starting on ready makes a wrongly applied answer visible: a signed-in
    // state would move to account, a signed-out one to sign-in.
    sim.http.respond(0, TransportError{"unreachable"});
    sim.mainLoop.runPending();
    m.refreshAccount(true, false);
    answer(500, "<html>");
    EXPECT_EQ(m.screen.get(), S::ready);
    EXPECT_EQ(m.remainingPct.get(), 100);
}

TEST_F(OnboardingModelTest, TheSetupGuideShowsTheFirstStepAtOnceAndAgainAfterTheAnswer) {
    struct Case {
        bool ax;
        bool sr;
        OnboardingScreen atOnce;
        OnboardingScreen afterAnswer;
    };
    // With both granted the two moves differ: firstPermissionStep checks Accessibility alone and
    // gives Screen Recording, then the answer starts the guide over at Accessibility. In the other
    // rows both rules agree.
    const Case cases[] = {
        {true, true, S::screenRecording, S::accessibility},
        {true, false, S::screenRecording, S::screenRecording},
        {false, false, S::accessibility, S::accessibility},
        {false, true, S::accessibility, S::accessibility},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ax) + std::to_string(c.sr));
        OnboardingTestBed bed;
        bed.sim.permissions.accessibility = c.ax;
        bed.sim.permissions.screenCapture = c.sr;
        // Completed and signed in would normally lead to the account screen; the guide has to take
        // precedence over that rule.
        bed.settings.setOnboardingCompleted();
        bed.model().showOnboarding(true);
        EXPECT_EQ(bed.model().screen.get(), c.atOnce);
        EXPECT_TRUE(bed.model().permTimer);
        bed.answer(200, R"({"authenticated":true,"account":{"email":"a@b.c"}})");
        EXPECT_EQ(bed.model().screen.get(), c.afterAnswer);
    }
    // The service unreachable: only the first move.
    sim.permissions.accessibility = true;
    // Both grants are chosen because an applied answer would end on Accessibility, so staying on
    // Screen Recording shows that none was applied.
    sim.permissions.screenCapture = true;
    model().showOnboarding(true);
    sim.http.respond(0, TransportError{"unreachable"});
    sim.mainLoop.runPending();
    EXPECT_EQ(model().screen.get(), S::screenRecording);
}

TEST_F(OnboardingModelTest, TheAccountEntryAsksForTheAccountScreenOnceCompleted) {
    settings.setOnboardingCompleted();
    tokens.saveSessionToken("tok");
    model().errorText = std::string("old");
    model().showOnboarding(false);
    // Checked before the answer arrives: showOnboarding itself clears the old message.
    EXPECT_FALSE(model().errorText->has_value());
    EXPECT_EQ(sim.http.lastRequest().method, "GET");
    EXPECT_EQ(sim.http.lastRequest().url, "http://127.0.0.1:3003/api/translate/auth");
    answer(200, R"({"authenticated":true,"account":{"email":"a@b.c"}})");
    EXPECT_EQ(model().screen.get(), S::account);
}

TEST_F(OnboardingModelTest, CompletingSetsTheFlagAndNoticesTheServiceOnlyWithAToken) {
    int completed = 0;
    model().onComplete = [&] { ++completed; };
    model().completeOnboarding();
    EXPECT_TRUE(settings.onboardingCompleted());
    EXPECT_EQ(completed, 1);
    // Without a stored token nothing is sent, yet the flag is set and onComplete has run.
    EXPECT_EQ(requests(), 0u);

    tokens.saveSessionToken("tok");
    model().completeOnboarding();
    EXPECT_EQ(lastBody(), (json{{"action", "complete_onboarding"}}));
    EXPECT_EQ(completed, 2);
}

TEST_F(OnboardingModelTest, ViewOperationsMoveByTheStepTable) {
    OnboardingModel& m = model();
    m.goToScreen(S::accessibility);
    // Neither permission is granted here: the advance does not require Accessibility and picks its
    // target from the Screen Recording flag alone.
    m.advanceFromAccessibility();
    EXPECT_EQ(m.screen.get(), S::screenRecording);
    sim.permissions.screenCapture = true;
    // No poll is running in this test, so the changed permission reaches the model only through
    // this call.
    m.refreshPermissions();
    m.goToScreen(S::accessibility);
    m.advanceFromAccessibility();
    EXPECT_EQ(m.screen.get(), S::ready) << "Skip goes straight to ready once Screen Recording is granted";
    m.startPermissionSteps();
    // Accessibility is still missing, so the steps begin there although Screen Recording is
    // granted.
    EXPECT_EQ(m.screen.get(), S::accessibility);

    m.markDropped();
    EXPECT_TRUE(m.hasDroppedOnce);
    m.goToScreen(S::screenRecording);
    EXPECT_FALSE(m.hasDroppedOnce) << "a drop counts for its own screen only";
    int relaunches = 0;
    m.onRelaunch = [&] { ++relaunches; };
    m.requestRelaunch();
    EXPECT_EQ(relaunches, 1);
}

}  // namespace
}  // namespace orbel
