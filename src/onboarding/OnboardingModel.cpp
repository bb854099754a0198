/*
 * Moves the onboarding window between screens in response to permission polls, sign-in results and
 * account answers. A poll tick compares the flags before and after a read and schedules the next
 * step on a new grant. Sign-in flows write their results through a SignInColumn, and account
 * answers choose a screen from the current one and the completed flag. Screen changes go through
 * goToScreen, which also reports them. Timer callbacks hold the model weakly, whereas sign-in
 * flows and account requests share its ownership.
 */
#include "onboarding/OnboardingModel.h"

#include "app/Settings.h"
#include "service/AccountApi.h"
#include "service/SignInFlow.h"

namespace orbel {

// The model's column of the sign-in flows. A flow holds it, and through it the model, until its answer is applied.
class OnboardingModel::SignInColumn final : public SignInSurface {
public:
    explicit SignInColumn(std::shared_ptr<OnboardingModel> model) : model_(std::move(model)) {}

    std::string baseAddress() const override { return model_->serverBaseURL; }
    Fields fields() override {
        OnboardingModel& m = *model_;
        return {m.email, m.code, m.challengeId, m.devCodeHint, m.busy, m.statusText, m.errorText};
    }

    void codeSent(const std::string&, std::optional<std::string> challengeId,
                  std::optional<std::string> devCode) override {
        OnboardingModel& m = *model_;
        m.roles_.haptics.perform(HapticPattern::generic);
        // Both fields change inside one animation block, so observers receive these changes with
        // the code-sent spring.
        m.withAnimation(kCodeSentAnimation, [&] {
            m.challengeId = std::move(challengeId);
            m.devCodeHint = std::move(devCode);
        });
        m.startResendCooldown();
    }

    void signedIn(const std::string& token, const std::string& email) override {
        OnboardingModel& m = *model_;
        m.roles_.haptics.perform(HapticPattern::levelChange);
        m.signedInEmail = email;
        m.challengeId = std::nullopt;
        m.code = "";
        m.devCodeHint = std::nullopt;
        m.errorText = std::nullopt;
        // Runs after the sign-in fields are cleared but before the screen moves, so the callback
        // still sees the old screen.
        if (m.onAuthenticated) m.onAuthenticated(token, email);
        m.goToScreen(m.nextScreenAfterSignIn());
    }

    void signedOut() override {
        OnboardingModel& m = *model_;
        m.signedInEmail = std::nullopt;
        m.statusText = std::nullopt;
        m.errorText = std::nullopt;
        m.goToScreen(OnboardingScreen::signIn);
        // Here the report comes last: the callback finds the model already on the sign-in screen,
        // the reverse of the order in signedIn.
        if (m.onSignedOut) m.onSignedOut();
    }

private:
    std::shared_ptr<OnboardingModel> model_;
};

std::shared_ptr<OnboardingModel> OnboardingModel::create(Roles roles, std::string serverBaseURL) {
    return std::make_shared<OnboardingModel>(Token{}, roles, std::move(serverBaseURL));
}

OnboardingModel::OnboardingModel(Token, Roles roles, std::string baseURL)
    : serverBaseURL(std::move(baseURL)), roles_(roles) {
    refreshPermissions();
}

OnboardingModel::~OnboardingModel() {
    if (permTimer) permTimer->cancel();
    if (cooldownTimer) cooldownTimer->cancel();
}

void OnboardingModel::refreshPermissions() {
    axGranted = roles_.permissions.accessibilityTrusted();
    srGranted = roles_.permissions.screenCapturePreflight();
    if (onPermissionsChanged) onPermissionsChanged(axGranted, srGranted);
}

void OnboardingModel::permissionsAnswered() {
    // While polling, the answer takes the tick's path, so a new grant gives its tap and may
    // advance the screen. Without a poll the flags are just updated and reported.
    if (permTimer) return permissionTick();
    refreshPermissions();
}

void OnboardingModel::goToScreen(OnboardingScreen next) {
    withAnimation(kScreenTransition, [&] {
        screen = next;
        // Cleared on each call, even when next is the screen already shown.
        hasDroppedOnce = false;
    });
    if (onScreenChanged) onScreenChanged(next);
}

void OnboardingModel::startPermissionPolling() {
    // Stopping first keeps a repeated start from leaving two polls running. The read that follows
    // sets the baseline, so permissions granted before the start cause no tap or move at the first
    // tick.
    stopPermissionPolling();
    refreshPermissions();
    permTimer = roles_.mainLoop.runEvery(kPollInterval, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->permissionTick();
    });
}

void OnboardingModel::stopPermissionPolling() {
    if (permTimer) permTimer->cancel();
    permTimer.reset();
}

void OnboardingModel::permissionTick() {
    // The old values must be taken before the refresh overwrites them; a grant counts only as a
    // change from false to true.
    const bool wasAx = axGranted;
    const bool wasSr = srGranted;
    refreshPermissions();
    if (!wasAx && axGranted) {
        roles_.haptics.perform(HapticPattern::levelChange);
        // With both grants in one tick there are two taps but at most one scheduled move, since
        // the screen can match only one of the two checks.
        if (screen == OnboardingScreen::accessibility) advanceLater(OnboardingScreen::accessibility);
    }
    if (!wasSr && srGranted) {
        roles_.haptics.perform(HapticPattern::levelChange);
        if (screen == OnboardingScreen::screenRecording) advanceLater(OnboardingScreen::screenRecording);
    }
}

// The move waits a moment so that the user sees the grant land; it reads the flags as they are then, and does
// nothing if the user has meanwhile left the step.
void OnboardingModel::advanceLater(OnboardingScreen from) {
    roles_.mainLoop.runAfter(kAdvanceDelay, [weak = weak_from_this(), from] {
        auto self = weak.lock();
        if (!self || self->screen != from) return;
        if (from == OnboardingScreen::accessibility) {
            self->advanceFromAccessibility();
        } else {
            self->advanceFromScreenRecording();
        }
    });
}

OnboardingScreen OnboardingModel::nextScreenAfterSignIn() {
    // Reads afresh because polling may not be running during sign-in.
    refreshPermissions();
    if (!axGranted) return OnboardingScreen::accessibility;
    if (!srGranted) return OnboardingScreen::screenRecording;
    return OnboardingScreen::ready;
}

OnboardingScreen OnboardingModel::firstPermissionStep() const {
    // Looks at Accessibility alone: with both granted it still returns the Screen Recording step,
    // where nextScreenAfterSignIn returns ready.
    return axGranted ? OnboardingScreen::screenRecording : OnboardingScreen::accessibility;
}

void OnboardingModel::sendSignInCode() { roles_.signIn.sendSignInCode(std::make_shared<SignInColumn>(shared_from_this())); }

void OnboardingModel::verifySignInCode() {
    roles_.signIn.verifySignInCode(std::make_shared<SignInColumn>(shared_from_this()));
}

void OnboardingModel::signOut() { roles_.signIn.signOut(std::make_shared<SignInColumn>(shared_from_this())); }

void OnboardingModel::startResendCooldown() {
    // A second code sent during the countdown replaces the timer; two timers would count down
    // twice a second.
    if (cooldownTimer) cooldownTimer->cancel();
    resendCooldown = kResendCooldownSeconds;
    cooldownTimer = roles_.mainLoop.runEvery(1.0, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->cooldownTick();
    });
}

void OnboardingModel::cooldownTick() {
    // The tick that reaches 0 leaves the timer running and the next one cancels it: 45 ticks count
    // down from 45 to 0, and the 46th stops. The handle stays set, though inactive.
    if (resendCooldown < 1) {
        if (cooldownTimer) cooldownTimer->cancel();
        return;
    }
    resendCooldown = resendCooldown - 1;
}

void OnboardingModel::refreshAccount(bool showAccount, bool setupGuide) {
    roles_.account.refreshAccount(serverBaseURL, [self = shared_from_this(), showAccount, setupGuide](
                                                     const AccountState& state) {
        // An email in an unauthenticated answer is ignored, while the usage values below are taken
        // either way.
        self->signedInEmail = state.authenticated ? state.email : std::nullopt;
        self->remainingPct = state.remainingPct;
        self->resetLabel = state.resetLabel;
        if (setupGuide) {
            // With both granted the guide starts over at the first step.
            self->goToScreen(self->axGranted && !self->srGranted ? OnboardingScreen::screenRecording
                                                                 : OnboardingScreen::accessibility);
            return;
        }
        const bool completed = self->roles_.settings.onboardingCompleted();
        const OnboardingScreen current = self->screen;
        // An authenticated user goes to the account screen if it was asked for or onboarding is
        // completed. Otherwise only the sign-in screen moves on, so a user in the middle of the
        // steps is not pulled away.
        if (state.authenticated) {
            if (showAccount || completed) {
                self->goToScreen(OnboardingScreen::account);
            } else if (current == OnboardingScreen::signIn) {
                self->goToScreen(self->nextScreenAfterSignIn());
            }
        } else if (current != OnboardingScreen::accessibility && current != OnboardingScreen::screenRecording) {
            self->goToScreen(OnboardingScreen::signIn);
        }
    });
}

void OnboardingModel::completeOnboarding() {
    roles_.settings.setOnboardingCompleted();
    // The service is told only when a session token is stored; onComplete runs in both cases and
    // waits for no answer.
    if (roles_.tokens.readSessionToken()) roles_.account.completeOnboarding(serverBaseURL);
    if (onComplete) onComplete();
}

void OnboardingModel::advanceFromAccessibility() {
    goToScreen(srGranted ? OnboardingScreen::ready : OnboardingScreen::screenRecording);
}

void OnboardingModel::advanceFromScreenRecording() { goToScreen(OnboardingScreen::ready); }

void OnboardingModel::startPermissionSteps() { goToScreen(firstPermissionStep()); }

void OnboardingModel::markDropped() {
    hasDroppedOnce = true;
    refreshPermissions();
}

void OnboardingModel::requestRelaunch() {
    if (onRelaunch) onRelaunch();
}

void OnboardingModel::showOnboarding(bool setupGuide) {
    errorText = std::nullopt;
    statusText = std::nullopt;
    // Must come before the step is chosen below, because its immediate read supplies the flags
    // that firstPermissionStep looks at.
    startPermissionPolling();
    const bool completed = roles_.settings.onboardingCompleted();
    refreshAccount(completed && !setupGuide, setupGuide);
    // Shows a step without waiting for the account; the answer may move the screen again through
    // the setup guide branch.
    if (setupGuide) goToScreen(firstPermissionStep());
}

void OnboardingModel::openPermissionStep(int kind) {
    errorText = std::nullopt;
    statusText = std::nullopt;
    startPermissionPolling();
    // Any kind other than 1 opens Screen Recording.
    goToScreen(kind == 1 ? OnboardingScreen::accessibility : OnboardingScreen::screenRecording);
}

}  // namespace orbel
