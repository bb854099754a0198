/*
 * Checks the onboarding view models by setting model fields or simulated permissions, asking for
 * the views again and comparing the result. Most tests read the views bound to the simulated
 * window, which needs the controller to be built first, by controller() or model(). Static helpers
 * are called directly, and the last test builds its own views to try a different table of terms.
 */
#include "onboarding/OnboardingTestBed.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using S = OnboardingScreen;

class OnboardingViewsTest : public ::testing::Test, protected OnboardingTestBed {
protected:
    // The window receives its views when the controller's constructor binds them, so controller()
    // or model() has to run before this.
    OnboardingViews& views() { return *window.views(); }
    // std::get throws unless sign-in is the current screen, so a test that has moved on fails here
    // instead of reading another view.
    SignInView signInView() { return std::get<SignInView>(views().current().content); }
};

TEST_F(OnboardingViewsTest, EmailEntryDimsItsButtonForABlankAddressAndWhileBusy) {
    // Called only for its effect: it builds the controller, which binds the views.
    controller();
    EXPECT_EQ(signInView().title, "Welcome to Orbel Zizeriv");
    EXPECT_EQ(signInView().subtitle, "Sign in with your email to start for free.");
    EXPECT_FALSE(signInView().codeEntry);
    EXPECT_TRUE(signInView().focusEmailOnAppear);
    // Blanks and a newline count as no address, while blanks around an address do no harm.
    const std::pair<const char*, bool> cases[] = {{"", false}, {"  \n", false}, {" a@b ", true}};
    for (const auto& [email, enabled] : cases) {
        model().email = email;
        EXPECT_EQ(signInView().primary, (ButtonView{"Continue →", enabled})) << email;
    }
    // The address is still " a@b ", which enabled the button above, so busy alone disables it
    // here.
    model().busy = true;
    EXPECT_EQ(signInView().primary, (ButtonView{"Sending code…", false}));
}

TEST_F(OnboardingViewsTest, CodeEntryNeedsEightDigitsAndCountsTheResendDown) {
    model().email = "ada@example.org";
    // Setting the challenge id is enough to switch to code entry; no request has to be made.
    model().challengeId = std::string("ch-1");
    SignInView view = signInView();
    EXPECT_TRUE(view.codeEntry);
    EXPECT_EQ(view.title, "Check your email");
    EXPECT_EQ(view.subtitle, "Enter the 8-digit code sent to ada@example.org");
    EXPECT_FALSE(view.localCodeLine);
    EXPECT_FALSE(view.focusEmailOnAppear);
    // The hyphen does not count, so "1234-567" is one digit short. The last entry is eight
    // Arabic-Indic digits, which shows that digits outside ASCII count as well.
    for (const auto& [typed, enabled] : {std::pair{"1234-567", false}, std::pair{"1234-5678", true},
                                         std::pair{"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668", true}}) {
        model().code = typed;
        EXPECT_EQ(signInView().primary, (ButtonView{"Verify & Continue", enabled})) << typed;
    }
    model().devCodeHint = std::string("87654321");
    EXPECT_EQ(signInView().localCodeLine, "Local code: 87654321");

    // The test sets the countdown by hand, so it depends on no timer.
    model().resendCooldown = 30;
    EXPECT_EQ(signInView().resend, (ButtonView{"Resend (30s)", false}));
    EXPECT_EQ(signInView().resendOpacity, 0.35);
    model().resendCooldown = 29;
    EXPECT_EQ(signInView().resend.title, "Resend (29s)");
    model().resendCooldown = 0;
    EXPECT_EQ(signInView().resend, (ButtonView{"Resend code", true}));
    // Eight digits are still entered and the countdown is at 0, so busy is the only reason for
    // both buttons to be disabled.
    model().busy = true;
    EXPECT_EQ(signInView().primary, (ButtonView{"Verifying…", false}));
    EXPECT_FALSE(signInView().resend.enabled);
}

TEST_F(OnboardingViewsTest, TheStepIndicatorMarksFourScreensAndIsAbsentOnAccount) {
    // stepIndex is static, so no controller is needed.
    EXPECT_EQ(OnboardingViews::stepIndex(S::signIn), 0);
    EXPECT_EQ(OnboardingViews::stepIndex(S::screenRecording), 2);
    EXPECT_EQ(OnboardingViews::stepIndex(S::ready), 3);
    EXPECT_FALSE(OnboardingViews::stepIndex(S::account));
}

TEST_F(OnboardingViewsTest, PermissionScreensFollowTheirGrantAndTheDrop) {
    controller();
    // The screen is passed in, so its view can be checked while the model still shows sign-in.
    PermissionView ax = views().permission(S::accessibility);
    EXPECT_EQ(ax.stepLabel, "STEP 1 OF 2 · ACCESSIBILITY");
    EXPECT_EQ(ax.title, "Drag Orbel into Accessibility");
    EXPECT_EQ(ax.openSettingsTitle, "Open Accessibility Settings");
    EXPECT_EQ(ax.settingsAddress, "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    EXPECT_EQ(ax.relaunchLink, "Already enabled? Relaunch app");
    EXPECT_FALSE(ax.continueTitle);
    EXPECT_EQ(ax.stepLabelColor, kOnboardingGold);
    EXPECT_EQ(ax.showcase.caption, "Drag this icon");

    sim.permissions.screenCapture = true;
    // Makes the model pick up the grant just made on the simulated desktop.
    model().refreshPermissions();
    model().goToScreen(S::screenRecording);
    model().markDropped();
    // Granted and dragging at once: the caption follows the drag, while the title and the colour
    // follow the grant.
    model().isDraggingApp = true;
    const PermissionView sr = std::get<PermissionView>(views().current().content);
    EXPECT_EQ(sr.stepLabel, "STEP 2 OF 2 · SCREEN RECORDING");
    EXPECT_EQ(sr.title, "Screen Recording enabled!");
    EXPECT_FALSE(sr.openSettingsTitle);
    EXPECT_EQ(sr.continueTitle, "Continue →");
    EXPECT_EQ(sr.relaunchLink, "Dropped it? Quit & Reopen to activate →");
    EXPECT_EQ(sr.stepLabelColor, kGrantedLabel);
    EXPECT_EQ(sr.showcase.caption, "Drop in Settings!");
    EXPECT_TRUE(sr.showcase.granted);
}

TEST_F(OnboardingViewsTest, TheAccountScreenRoundsTheUsageAndKeepsTheBarVisible) {
    // 42.5 and -2.5 are exact halves and go away from zero, to 43 and -3. -0.4 rounds to negative
    // zero, which has to print without its sign.
    const std::pair<double, const char*> lines[] = {
        {42.5, "43% left · Resets Mon"}, {-0.4, "0% left · Resets Mon"}, {99.49, "99% left · Resets Mon"},
        {-2.5, "-3% left · Resets Mon"}, {100, "100% left · Resets Mon"},
    };
    for (const auto& [pct, line] : lines) EXPECT_EQ(OnboardingViews::usageLine(pct, "Resets Mon"), line);

    controller();
    model().goToScreen(S::account);
    AccountView view = views().account();
    // Nobody is signed in yet, so the product's name stands in for the address. Both permissions
    // are missing, so the row leads to accessibility first.
    EXPECT_EQ(view.emailTitle, "Orbel Zizeriv");
    EXPECT_EQ(view.permissionsRow, "Drag-to-allow macOS permissions →");
    EXPECT_EQ(view.permissionsTarget, S::accessibility);
    EXPECT_FALSE(views().current().stepIndex);
    // On a track of 200 points, 0 and 1 percent would give 0 and 2 points and are raised to 6,
    // while 140 percent is held at the full 200.
    const std::pair<double, double> bars[] = {{0, 6}, {1, 6}, {50, 100}, {100, 200}, {140, 200}};
    for (const auto& [pct, width] : bars) {
        view.remainingPct = pct;
        EXPECT_EQ(view.filledWidth(200), width) << pct;
    }

    // With accessibility granted the row leads to screen recording, and once both are granted it
    // disappears.
    sim.permissions.accessibility = true;
    model().refreshPermissions();
    model().signedInEmail = std::string("ada@example.org");
    EXPECT_EQ(views().account().emailTitle, "ada@example.org");
    EXPECT_EQ(views().account().permissionsTarget, S::screenRecording);
    sim.permissions.screenCapture = true;
    model().refreshPermissions();
    EXPECT_FALSE(views().account().permissionsRow);
}

TEST_F(OnboardingViewsTest, TheStatusLineShowsTheErrorBeforeTheStatus) {
    controller();
    EXPECT_FALSE(views().status());
    model().statusText = std::string("Signed in.");
    EXPECT_EQ(views().status(), (StatusLineView{"Signed in.", kStatusTextColor}));
    // The status text is still set, so this proves that the error takes precedence.
    model().errorText = std::string("Invalid code.");
    EXPECT_EQ(views().status(), (StatusLineView{"Invalid code.", kErrorTextColor}));
}

TEST(OnboardingViewsTerms, TextsNamingTheOtherDesktopTakeThisDesktopsWords) {
    struct Terms final : PlatformTerms {
        std::span<const PlatformTerm> table() const override { return entries; }
        // Two entries fit at "macOS display", and the longer one has to win, giving "the active
        // display" below.
        PlatformTerm entries[3] = {{"macOS display", "display"}, {"macOS", "the desktop"}, {"⌘", "Super"}};
    } terms;
    EXPECT_EQ(withPlatformTerms(terms, "Drag-to-allow macOS permissions →"),
              "Drag-to-allow the desktop permissions →");
    // Two symbols in a row are replaced one by one.
    EXPECT_EQ(withPlatformTerms(terms, "the active macOS display. ⌘⌘"), "the active display. SuperSuper");
    // A text that ends partway through a term stays as it is.
    EXPECT_EQ(withPlatformTerms(terms, "macO"), "macO");

    OnboardingTestBed bed;
    // These views use the bed's model but the terms above, which they hold by reference and which
    // outlive them. "⌥" is not in the table, so the first row keeps it.
    OnboardingViews views(bed.model(), terms, bed.sim.unicodeText);
    EXPECT_EQ(views.ready().rows[1].key, "Drag / Super↑↓←→");
    EXPECT_EQ(views.ready().rows[0].key, "⌥ + Circle");
}

}  // namespace
}  // namespace orbel
