/*
 * Runs the profile pane's sign-in from e-mail entry through code entry to signed in and out again,
 * with simulated HTTP and haptics. Tests call the window's actions, let the main loop finish,
 * answer the last request by hand, and then compare the panel state with the view model the window
 * shows. The fixture opens the pane first and records the spring of each status change and the
 * number of auth changes.
 */
#include "notch/NotchProfileSignIn.h"

#include "notch/NotchPalette.h"
#include "notch/NotchTestBed.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// The profile pane's column of the shared sign-in flows, driven through the pane's own buttons.
class NotchProfileSignInTest : public ::testing::Test, protected NotchTestBed {
protected:
    // The pane is opened before the observer is registered, so statusSprings holds only what
    // happens after opening.
    NotchProfileSignInTest() {
        controller->onAuthChanged = [this] { ++authChanges; };
        press([](auto& a) { a.onOpenAccount(); });
        springs = controller->state.observe([this](const Change& change) {
            if (change.field == "profileStatus") statusSprings.push_back(change.animation);
        });
    }

    // Calls the action directly, so it runs even when the button would be disabled. The main loop
    // is then drained, because the checks that follow read what the window shows.
    void press(const std::function<void(const NotchBarActions&)>& action) {
        action(window->actions);
        sim.mainLoop.runPending();
    }
    // Answers the most recent request, so a test must answer before it triggers another one.
    void answer(int status, const std::string& body) {
        sim.http.respondToLast(status, body);
        sim.mainLoop.runPending();
    }
    NotchPanelState& state() { return controller->state; }
    // Valid only while the pane is open, since the optional profile is dereferenced without a
    // check.
    const NotchProfileViewModel& pane() { return *window->shown().profile; }
    // Brings the pane to code entry with challenge "ch-1". The address is typed with blanks around
    // it on purpose of later checks on trimming.
    void requestCode() {
        press([](auto& a) { a.onProfileEmailChanged("  ada@uni.example "); });
        press([](auto& a) { a.onSendProfileCode(); });
        answer(200, R"({"id":"ch-1","devCode":"24681357"})");
    }

    std::shared_ptr<NotchPanelController> controller = makeController();
    int authChanges = 0;
    // Kept as a member because the observer is called only while its handle lives.
    Observation springs;
    std::vector<std::optional<Spring>> statusSprings;
};

TEST_F(NotchProfileSignInTest, SendingACodeSwitchesToCodeEntryWithTheLocalCode) {
    EXPECT_EQ(pane().layout, NotchProfileLayout::emailEntry);
    press([](auto& a) { a.onProfileEmailChanged("  ada@uni.example "); });
    // Cleared so that the check below sees only the haptic of the sent code.
    sim.haptics.played.clear();
    press([](auto& a) { a.onSendProfileCode(); });
    // No answer has arrived yet, so the pane must show the request as under way and refuse a
    // second one.
    EXPECT_TRUE(state().profileBusy);
    EXPECT_EQ(pane().sendText, "Sending…");
    EXPECT_FALSE(pane().sendEnabled);
    answer(200, R"({"id":"ch-1","devCode":"24681357"})");

    EXPECT_FALSE(state().profileBusy);
    EXPECT_EQ(pane().layout, NotchProfileLayout::codeEntry);
    EXPECT_EQ(state().profileStatus.get(), "8-digit code sent to ada@uni.example.");
    EXPECT_EQ(pane().subtitle, "Check ada@uni.example for your 8-digit code.");
    EXPECT_EQ(pane().devCodeHint, "Local code: 24681357");
    EXPECT_EQ(sim.haptics.played, std::vector{HapticPattern::generic});
    EXPECT_EQ(statusSprings.back(), (Spring{0.30, 0.85}));
}

TEST_F(NotchProfileSignInTest, TheVerifyButtonCountsDigitsAndNineOfThemSayEnterAllEight) {
    requestCode();
    // Seven digits with three blanks make ten characters, yet the button stays disabled: only
    // digits count.
    press([](auto& a) { a.onProfileCodeChanged("12 34 56 7"); });
    EXPECT_FALSE(pane().verifyEnabled);
    press([](auto& a) { a.onProfileCodeChanged("12 34 56 78"); });
    EXPECT_TRUE(pane().verifyEnabled);
    press([](auto& a) { a.onProfileCodeChanged("123456789"); });
    EXPECT_TRUE(pane().verifyEnabled);
    // Taken before the press, so an equal count afterwards proves that nine digits are refused
    // without a request.
    const auto requests = sim.http.exchanges().size();
    press([](auto& a) { a.onVerifyProfileCode(); });
    EXPECT_EQ(state().profileError.get(), "Enter all 8 digits.");
    EXPECT_EQ(pane().message->text, "Enter all 8 digits.");
    EXPECT_EQ(sim.http.exchanges().size(), requests) << "nothing sent";
}

TEST_F(NotchProfileSignInTest, BackLeavesTheStatusAndTheAddressAndClearsTheError) {
    requestCode();
    press([](auto& a) { a.onProfileCodeChanged("1234567"); });
    press([](auto& a) { a.onVerifyProfileCode(); });
    press([](auto& a) { a.onProfileBack(); });
    EXPECT_EQ(pane().layout, NotchProfileLayout::emailEntry);
    EXPECT_FALSE(state().profileError->has_value());
    EXPECT_EQ(state().profileStatus.get(), "8-digit code sent to ada@uni.example.");
    // The typed text keeps its blanks; trimming applies to the texts built from it, not to the
    // field.
    EXPECT_EQ(pane().emailInput, "  ada@uni.example ");
    EXPECT_TRUE(state().profileCodeInput->empty());
}

TEST_F(NotchProfileSignInTest, AFailedVerificationStaysInCodeEntryWithTheTypedCode) {
    requestCode();
    press([](auto& a) { a.onProfileCodeChanged("12345678"); });
    press([](auto& a) { a.onVerifyProfileCode(); });
    answer(401, R"({"error":"Invalid code."})");
    EXPECT_EQ(pane().layout, NotchProfileLayout::codeEntry) << "a failed verification stays";
    // The typed code survives the refusal, so the user can correct it instead of typing it again.
    EXPECT_EQ(state().profileCodeInput.get(), "12345678");
    ASSERT_TRUE(state().profileError->has_value());
    EXPECT_EQ(pane().message->color, NotchPalette::kErrorText);
}

TEST_F(NotchProfileSignInTest, SigningInAndOut) {
    requestCode();
    // The blank is harmless here: eight digits are counted and the verification goes ahead.
    press([](auto& a) { a.onProfileCodeChanged("1234 5678"); });
    sim.haptics.played.clear();
    press([](auto& a) { a.onVerifyProfileCode(); });
    answer(200, R"({"token":"tok-1","account":{"email":"ada@uni.example"}})");
    EXPECT_EQ(client.tokens.readSessionToken(), "tok-1");
    EXPECT_EQ(pane().layout, NotchProfileLayout::signedIn);
    EXPECT_EQ(state().accountEmail.get(), "ada@uni.example");
    EXPECT_EQ(pane().message->text, "Signed in.");
    EXPECT_FALSE(state().profileChallengeId->has_value());
    EXPECT_FALSE(state().profileDevCode->has_value());
    EXPECT_EQ(authChanges, 1);
    EXPECT_EQ(sim.haptics.played, std::vector{HapticPattern::levelChange});
    EXPECT_EQ(statusSprings.back(), (Spring{0.34, 0.84}));

    // The logout request is never answered in this test, so the checks below also show that
    // signing out does not wait for the service.
    const auto requests = sim.http.exchanges().size();
    press([](auto& a) { a.onProfileSignOut(); });
    EXPECT_FALSE(client.tokens.readSessionToken());
    EXPECT_EQ(pane().layout, NotchProfileLayout::emailEntry);
    EXPECT_EQ(pane().message->text, "Signed out.");
    EXPECT_EQ(authChanges, 2);
    ASSERT_EQ(sim.http.exchanges().size(), requests + 1) << "the logout notice";
    EXPECT_EQ(statusSprings.back(), (Spring{0.32, 0.85}));

    // Closing and reopening the pane clears the line.
    press([](auto& a) { a.onOpenAccount(); });
    // The action toggles the pane: the call before this one closes it and this one opens it again.
    press([](auto& a) { a.onOpenAccount(); });
    EXPECT_FALSE(pane().message);
}

TEST_F(NotchProfileSignInTest, SigningOutClearsAChallengeLeftBehindASignIn) {
    // Sets up an account and a challenge side by side by writing the state directly. The account
    // decides the layout while it is there, so the leftover matters only after signing out.
    state().profileChallengeId = "ch-old";
    state().accountEmail = "ada@uni.example";
    sim.mainLoop.runPending();
    EXPECT_EQ(pane().layout, NotchProfileLayout::signedIn);
    press([](auto& a) { a.onProfileSignOut(); });
    EXPECT_FALSE(state().profileChallengeId->has_value());
    EXPECT_EQ(pane().layout, NotchProfileLayout::emailEntry);
}

}  // namespace
}  // namespace orbel
