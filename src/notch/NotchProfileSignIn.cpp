/*
 * Links the shared sign-in flows to the profile fields of the notch panel. Each success handler
 * plays a haptic and then writes its fields inside one withAnimation scope, so these changes share
 * a spring. Signing in and signing out call onAuthChanged last, when the listener can already read
 * the new state.
 */
#include "notch/NotchProfileSignIn.h"

#include "notch/NotchPanelController.h"
#include "service/EmailField.h"

namespace orbel {

std::string NotchProfileSignIn::baseAddress() const { return controller_->state.serverURL; }

SignInSurface::Fields NotchProfileSignIn::fields() {
    NotchPanelState& s = controller_->state;
    // Filled by position, so the order must follow SignInSurface::Fields. Swapping two members of
    // the same type, such as status and error, would still compile.
    return {s.profileEmailInput, s.profileCodeInput, s.profileChallengeId, s.profileDevCode,
            s.profileBusy,       s.profileStatus,    s.profileError};
}

void NotchProfileSignIn::codeSent(const std::string& email, std::optional<std::string> challengeId,
                                  std::optional<std::string> devCode) {
    haptics_.perform(HapticPattern::generic);
    NotchPanelState& s = controller_->state;
    s.withAnimation(kCodeSentSpring, [&] {
        s.profileChallengeId = std::move(challengeId);
        s.profileDevCode = std::move(devCode);
        s.profileStatus = "8-digit code sent to " + EmailField::echoed(email) + ".";
    });
}

// The token goes unused here; only the address enters the panel state.
void NotchProfileSignIn::signedIn(const std::string&, const std::string& email) {
    haptics_.perform(HapticPattern::levelChange);
    NotchPanelState& s = controller_->state;
    s.withAnimation(kSignedInSpring, [&] {
        s.accountEmail = email;
        s.profileChallengeId = std::nullopt;
        s.profileCodeInput = "";
        s.profileDevCode = std::nullopt;
        s.profileError = std::nullopt;
        s.profileStatus = "Signed in.";
    });
    if (controller_->onAuthChanged) controller_->onAuthChanged();
}

void NotchProfileSignIn::signedOut() {
    haptics_.perform(HapticPattern::generic);
    NotchPanelState& s = controller_->state;
    s.withAnimation(kSignedOutSpring, [&] {
        s.accountEmail = std::nullopt;
        // A challenge left in place would send the pane to code entry once the account is gone.
        s.profileChallengeId = std::nullopt;
        s.profileCodeInput = "";
        s.profileError = std::nullopt;
        s.profileStatus = "Signed out.";
    });
    if (controller_->onAuthChanged) controller_->onAuthChanged();
}

}  // namespace orbel
