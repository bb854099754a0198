/*
 * Turns each control of the onboarding window into a call on the shared model or into one of two
 * callbacks, onOpenSystemSettings and onClose, which are tested before use because they may not be
 * installed. The model's state decides what some actions do: a running cooldown stops a send, and
 * the current screen chooses where Skip and Continue lead.
 */
#include "onboarding/OnboardingViewActions.h"

#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingViews.h"
#include "service/EmailField.h"

namespace orbel {

void OnboardingViewActions::setEmail(const std::string& text) { model_->email = EmailField::limited(text); }

void OnboardingViewActions::setCode(const std::string& text) { model_->code = text; }

// A changed address does not start the wait for the next code afresh.
void OnboardingViewActions::sendCode() {
    // With 12 seconds left no code is requested, even after changeEmail, which leaves
    // resendCooldown as it was.
    if (model_->resendCooldown > 0) return;
    model_->sendSignInCode();
}

void OnboardingViewActions::verifyCode() { model_->verifySignInCode(); }

void OnboardingViewActions::resendCode() {
    if (model_->busy || model_->resendCooldown > 0) return;
    model_->sendSignInCode();
}

void OnboardingViewActions::changeEmail() {
    OnboardingModel& model = *model_;
    // Clearing challengeId brings the e-mail field back, as OnboardingViews::signIn chooses its
    // form by it. The code and the error belong to the old challenge and go too, while the address
    // stays for editing.
    model.withAnimation(Spring{kChangeEmailResponse, kChangeEmailDamping}, [&] {
        model.challengeId = std::nullopt;
        model.code = "";
        model.errorText = std::nullopt;
    });
}

void OnboardingViewActions::openSystemSettings(OnboardingScreen permissionScreen) {
    haptics_.perform(HapticPattern::generic);
    if (onOpenSystemSettings) onOpenSystemSettings(OnboardingViews::settingsAddress(permissionScreen));
}

void OnboardingViewActions::relaunch() { model_->requestRelaunch(); }

void OnboardingViewActions::skip() { nextPermissionScreen(); }

void OnboardingViewActions::continueToNext() { nextPermissionScreen(); }

void OnboardingViewActions::nextPermissionScreen() {
    // Neither Skip nor Continue asks here whether the permission was granted. On screens other
    // than these two nothing happens.
    if (model_->screen == OnboardingScreen::accessibility) {
        model_->advanceFromAccessibility();
    } else if (model_->screen == OnboardingScreen::screenRecording) {
        model_->advanceFromScreenRecording();
    }
}

void OnboardingViewActions::dragStateChanged(bool dragging) { model_->isDraggingApp = dragging; }

void OnboardingViewActions::dragCompleted() { model_->markDropped(); }

void OnboardingViewActions::startUsing() {
    haptics_.perform(HapticPattern::levelChange);
    if (onClose) onClose();
}

void OnboardingViewActions::signOut() { model_->signOut(); }

void OnboardingViewActions::openMissingPermission() {
    // Accessibility comes first if both are missing, the same order as permissionsTarget in
    // OnboardingViews::account.
    model_->goToScreen(model_->axGranted ? OnboardingScreen::screenRecording : OnboardingScreen::accessibility);
}

void OnboardingViewActions::refreshAccount() { model_->refreshAccount(true, false); }

void OnboardingViewActions::done() {
    if (onClose) onClose();
}

}  // namespace orbel
