/*
 * Checks how the onboarding window's visibility, level and position follow the model, and how the
 * view actions reach it. The controller tests run on simulated screens, permissions, workspace and
 * main loop, then read the effects off recorded animations, opened links and model fields. Server
 * replies are fed in by hand with answer(), so the steps that depend on one come after that call.
 * The last test needs no window and checks link syntax and opening on its own.
 */
#include "onboarding/OnboardingTestBed.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using S = OnboardingScreen;

class OnboardingWindowControllerTest : public ::testing::Test, protected OnboardingTestBed {
protected:
    // The screen is in place before a test first calls controller(), because the centring and the
    // move aside are both measured against it.
    OnboardingWindowControllerTest() {
        sim.screens.setScreens({SimScreens::makeScreen(0, {0, 0, 1440, 900})});
        window.onScreen = sim.screens.mainScreen();
    }
};

TEST_F(OnboardingWindowControllerTest, TheWindowStartsHiddenAndCentredAndTheAccountEntryBringsItFront) {
    // The result is dropped here: the call matters for its effect, since the window must have its
    // views and actions right after it.
    controller();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.views() && window.actions());
    const Rect centred = window.frame();
    EXPECT_EQ(centred.midX(), window.onScreen->visibleFrame.midX());

    controller().showOnboarding(false);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.activations, 1);
    // Still floating at this point; the level drops only once the reply below moves the model to
    // the sign-in screen.
    EXPECT_EQ(window.level(), WindowLevel::floating);
    EXPECT_TRUE(model().permTimer);
    answer(200, R"({"authenticated":false})");
    EXPECT_EQ(model().screen.get(), S::signIn);
    EXPECT_EQ(window.level(), WindowLevel::normal) << "the screen change sets the level";
}

TEST_F(OnboardingWindowControllerTest, TheWindowFloatsExactlyOnPermissionSteps) {
    controller();
    // The order matters: each of the first four screens needs the opposite level to the one
    // before, so a level left over from the previous step would fail.
    const std::pair<S, WindowLevel> cases[] = {{S::accessibility, WindowLevel::floating},
                                               {S::ready, WindowLevel::normal},
                                               {S::screenRecording, WindowLevel::floating},
                                               {S::account, WindowLevel::normal},
                                               {S::signIn, WindowLevel::normal}};
    for (const auto& [screen, level] : cases) {
        model().goToScreen(screen);
        EXPECT_EQ(window.level(), level) << static_cast<int>(screen);
    }
}

TEST_F(OnboardingWindowControllerTest, OpeningAPermissionStepRequestsScreenCaptureFirstAndMovesAside) {
    // Any kind other than 1 selects Screen Recording, so 2 stands for that whole branch.
    controller().openPermissionStep(2);
    EXPECT_EQ(model().screen.get(), S::screenRecording);
    EXPECT_EQ(sim.permissions.screenCaptureRequests, 1);
    EXPECT_EQ(sim.workspace.opened,
              std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"});
    EXPECT_EQ(window.level(), WindowLevel::floating);
    EXPECT_TRUE(window.isVisible());
    // An assertion that stops the test, because the lines below index the first animation.
    ASSERT_EQ(window.animations.size(), 1u);
    const Rect visible = window.onScreen->visibleFrame;
    // The window ends 28 points from the right edge and is centred vertically, 250 being half its
    // height of 500.
    EXPECT_EQ(window.animations[0].frame, (Rect{visible.maxX() - 428 - 28, visible.midY() - 250, 428, 500}));
    EXPECT_EQ(window.animations[0].seconds, 0.28);

    controller().openPermissionStep(1);
    EXPECT_EQ(model().screen.get(), S::accessibility);
    EXPECT_EQ(sim.permissions.screenCaptureRequests, 1) << "Accessibility requests nothing";
    EXPECT_EQ(sim.workspace.opened.back(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
}

TEST_F(OnboardingWindowControllerTest, TheMoveAsideStaysOnASmallScreenAndIsSkippedWithoutOne) {
    window.onScreen = SimScreens::makeScreen(1, {2000, 100, 400, 300});
    controller().onOpenSystemSettings(SystemSettingsOpener::kAccessibilityLink);
    const Rect visible = window.onScreen->visibleFrame;
    // The usual place does not fit: even with all 400 points visible, x would be 2400 - 428 - 28 =
    // 1944, left of the screen's edge at 2000. The origin is then held 28 points inside the left
    // and bottom edges.
    EXPECT_EQ(window.animations.back().frame.origin(), (Point{visible.minX() + 28, visible.minY() + 28}));

    window.onScreen.reset();
    // The screen list is emptied too, so that no other screen can stand in for the window's own.
    sim.screens.setScreens({});
    controller().onOpenSystemSettings(SystemSettingsOpener::kAccessibilityLink);
    // The one animation is from the first call; the second added none.
    EXPECT_EQ(window.animations.size(), 1u);
    EXPECT_EQ(sim.workspace.opened.size(), 2u) << "the settings still open";
}

TEST_F(OnboardingWindowControllerTest, ClosingStopsThePollAndFinishingAlsoCompletes) {
    controller().showOnboarding(false);
    window.closeFromTitleBar();
    EXPECT_FALSE(model().permTimer);
    EXPECT_EQ(window.level(), WindowLevel::normal);
    EXPECT_FALSE(settings.onboardingCompleted()) << "the title-bar button only closes";

    controller().openPermissionStep(1);
    int completed = 0;
    // Counts the calls, so that completing twice would fail as well as not completing.
    model().onComplete = [&] { ++completed; };
    model().goToScreen(S::ready);
    window.actions()->startUsing();
    EXPECT_EQ(sim.haptics.played.back(), HapticPattern::levelChange);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(model().permTimer);
    EXPECT_EQ(window.level(), WindowLevel::normal);
    EXPECT_TRUE(settings.onboardingCompleted());
    EXPECT_EQ(completed, 1);
}

TEST_F(OnboardingWindowControllerTest, TheViewsActionsDriveTheModel) {
    controller();
    OnboardingViewActions& actions = *window.actions();
    actions.setEmail(" ada@example.org ");
    actions.sendCode();
    answer(200, R"({"id":"ch-1"})");
    EXPECT_EQ(model().challengeId.get(), "ch-1");
    // Later checks compare with this count, so they hold however many requests came before.
    const auto sent = requests();
    actions.resendCode();
    EXPECT_EQ(requests(), sent) << "no resend during the countdown";
    // Advancing by 45 is enough to end the countdown, after which the same action sends one more
    // request.
    sim.mainLoop.advance(45);
    actions.resendCode();
    EXPECT_EQ(requests(), sent + 1);
    answer(200, R"({"id":"ch-2"})");

    actions.setCode("123");
    // Code and error are filled in first, so that the checks after changeEmail() see them cleared
    // rather than never set.
    model().errorText = std::string("x");
    actions.changeEmail();
    EXPECT_FALSE(model().challengeId->has_value());
    EXPECT_EQ(model().code.get(), "");
    EXPECT_FALSE(model().errorText->has_value());

    model().goToScreen(S::accessibility);
    actions.openSystemSettings(S::accessibility);
    EXPECT_EQ(sim.haptics.played.back(), HapticPattern::generic);
    EXPECT_EQ(sim.workspace.opened.size(), 1u);
    actions.dragStateChanged(true);
    EXPECT_TRUE(model().isDraggingApp);
    actions.dragCompleted();
    EXPECT_TRUE(model().hasDroppedOnce);
    actions.skip();
    EXPECT_EQ(model().screen.get(), S::screenRecording);
    actions.continueToNext();
    EXPECT_EQ(model().screen.get(), S::ready);
    // No permission has been granted in this test, and of the two missing ones Accessibility comes
    // up first.
    model().goToScreen(S::account);
    actions.openMissingPermission();
    EXPECT_EQ(model().screen.get(), S::accessibility);
}

TEST(SystemSettingsOpener, OnlyALinkThatIsAUrlOpens) {
    const std::pair<const char*, bool> cases[] = {
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture", true},
        {"settings:privacy%20x", true},
        {"", false},
        {":no-scheme", false},
        {"1x:y", false},
        {"x-apple.systempreferences:com apple", false},
        {"x:a<b", false},
        {"x:%zz", false},
        {"x:\xc3\xa9", false},
        {"no colon", false},
    };
    for (const auto& [link, openable] : cases) EXPECT_EQ(SystemSettingsOpener::isOpenableLink(link), openable) << link;

    OnboardingTestBed bed;
    // The space makes the link unopenable, yet its text still contains the word that triggers the
    // access request.
    bed.opener.open("x-apple.systempreferences:ScreenCapture here");
    EXPECT_EQ(bed.sim.permissions.screenCaptureRequests, 1) << "the request comes before the link is read";
    EXPECT_TRUE(bed.sim.workspace.opened.empty());
}

}  // namespace
}  // namespace orbel
