#pragma once

#include "onboarding/OnboardingScreen.h"
#include "platform/Haptics.h"
#include "platform/MainLoop.h"
#include "platform/Observable.h"
#include "platform/Permissions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orbel {

class AccountApi;
class Settings;
class SessionTokenStore;
class SignInFlow;

// The observable model behind the onboarding window: the screen, the sign-in fields, the account and its usage,
// the permission flags, and the rules that move between screens. Timers and delayed steps hold it weakly; a
// request in flight keeps it alive until its answer is applied.
class OnboardingModel final : public ObservableObject, public std::enable_shared_from_this<OnboardingModel> {
public:
    struct Roles {
        MainLoop& mainLoop;
        Permissions& permissions;
        Haptics& haptics;
        Settings& settings;
        SessionTokenStore& tokens;
        SignInFlow& signIn;
        AccountApi& account;
    };

    static constexpr double kPollInterval = 1.0;
    static constexpr double kAdvanceDelay = 0.65;
    static constexpr int kResendCooldownSeconds = 45;
    static constexpr Spring kScreenTransition{0.36, 0.86};
    static constexpr Spring kCodeSentAnimation{0.34, 0.88};

    // Reads the permissions once; the callbacks are unset then, so nothing is reported.
    static std::shared_ptr<OnboardingModel> create(Roles roles, std::string serverBaseURL);
    ~OnboardingModel();

    Published<OnboardingScreen> screen{*this, "screen", OnboardingScreen::signIn};
    Published<std::string> email{*this, "email", ""};
    Published<std::optional<std::string>> challengeId{*this, "challengeId", std::nullopt};
    Published<std::string> code{*this, "code", ""};
    Published<std::optional<std::string>> devCodeHint{*this, "devCodeHint", std::nullopt};
    Published<std::optional<std::string>> signedInEmail{*this, "signedInEmail", std::nullopt};
    Published<double> remainingPct{*this, "remainingPct", 100.0};
    Published<std::string> resetLabel{*this, "resetLabel", "Resets Mon"};
    Published<bool> axGranted{*this, "axGranted", false};
    Published<bool> srGranted{*this, "srGranted", false};
    Published<bool> busy{*this, "busy", false};
    Published<std::optional<std::string>> statusText{*this, "statusText", std::nullopt};
    Published<std::optional<std::string>> errorText{*this, "errorText", std::nullopt};
    Published<int> resendCooldown{*this, "resendCooldown", 0};
    Published<bool> isDraggingApp{*this, "isDraggingApp", false};
    Published<bool> hasDroppedOnce{*this, "hasDroppedOnce", false};

    std::string serverBaseURL;
    std::function<void(const std::string& token, const std::string& email)> onAuthenticated;
    std::function<void()> onSignedOut;
    std::function<void()> onComplete;
    std::function<void()> onRelaunch;
    std::function<void(OnboardingScreen)> onScreenChanged;
    std::function<void(bool accessibilityGranted, bool screenRecordingGranted)> onPermissionsChanged;
    std::optional<TimerHandle> permTimer;
    std::optional<TimerHandle> cooldownTimer;

    void refreshPermissions();
    // The desktop answered a read later: taken now as the next poll would take it.
    void permissionsAnswered();
    void goToScreen(OnboardingScreen next);
    void startPermissionPolling();
    // Invalidates and clears `permTimer`.
    void stopPermissionPolling();
    OnboardingScreen nextScreenAfterSignIn();
    OnboardingScreen firstPermissionStep() const;

    void sendSignInCode();
    void verifySignInCode();
    void signOut();
    void startResendCooldown();
    void refreshAccount(bool showAccount, bool setupGuide);
    void completeOnboarding();

    void advanceFromAccessibility();
    void advanceFromScreenRecording();
    void startPermissionSteps();
    void markDropped();
    void requestRelaunch();

    // The window controller's entries, as far as they drive the model.
    void showOnboarding(bool setupGuide);
    // Kind 1 is Accessibility, 2 Screen Recording.
    void openPermissionStep(int kind);

private:
    struct Token {};

public:
    // Reached only through create(), which the private token enforces.
    OnboardingModel(Token, Roles roles, std::string serverBaseURL);

private:
    class SignInColumn;

    void permissionTick();
    void advanceLater(OnboardingScreen from);
    void cooldownTick();

    Roles roles_;
};

}  // namespace orbel
