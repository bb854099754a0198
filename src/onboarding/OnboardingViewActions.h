#pragma once

#include "onboarding/OnboardingScreen.h"
#include "platform/Haptics.h"

#include <functional>
#include <memory>
#include <string>

namespace orbel {

class OnboardingModel;

// What the onboarding views' controls do. The backend calls these from its widgets; the haptic taps and the
// screen rules live here, so that the views only render.
class OnboardingViewActions {
public:
    static constexpr double kChangeEmailResponse = 0.3;
    static constexpr double kChangeEmailDamping = 0.88;

    OnboardingViewActions(std::shared_ptr<OnboardingModel> model, Haptics& haptics)
        : model_(std::move(model)), haptics_(haptics) {}

    // Installed by the window controller.
    std::function<void(const std::string& address)> onOpenSystemSettings;
    std::function<void()> onClose;

    // The two text fields, bound two-way.
    void setEmail(const std::string& text);
    void setCode(const std::string& text);

    // Return in the e-mail field, or its primary button.
    void sendCode();
    // Return in the code field, or "Verify & Continue".
    void verifyCode();
    // "Resend code": does nothing while busy or during the countdown.
    void resendCode();
    // "Change email": back to e-mail entry.
    void changeEmail();

    // The permission screens: open-settings button, relaunch link, Skip and Continue, and the icon tile's drag.
    void openSystemSettings(OnboardingScreen permissionScreen);
    void relaunch();
    void skip();
    void continueToNext();
    void dragStateChanged(bool dragging);
    void dragCompleted();

    // The ready screen's "Start using Orbel Zizeriv".
    void startUsing();
    // The account screen: "Sign out", "Drag-to-allow … permissions →", its refresh, and "Done".
    void signOut();
    void openMissingPermission();
    void refreshAccount();
    void done();

private:
    void nextPermissionScreen();

    std::shared_ptr<OnboardingModel> model_;
    Haptics& haptics_;
};

}  // namespace orbel
