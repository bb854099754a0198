#pragma once

#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingViewActions.h"
#include "onboarding/OnboardingViews.h"
#include "onboarding/SystemSettingsOpener.h"
#include "platform/OnboardingWindow.h"
#include "platform/Screens.h"

#include <memory>
#include <string>

namespace orbel {

// Owns the onboarding model and drives its window: where it stands, how high it floats, and the move aside when
// the user opens the system settings next to it.
class OnboardingWindowController {
public:
    static constexpr double kMoveAsideSeconds = 0.28;
    static constexpr double kMoveAsideMargin = 28;

    struct Roles {
        OnboardingModel::Roles model;
        OnboardingWindow& window;
        Screens& screens;
        SystemSettingsOpener& settingsOpener;
        const PlatformTerms& terms;
        const UnicodeText& unicode;
    };

    OnboardingWindowController(Roles roles, std::string serverBaseURL);
    ~OnboardingWindowController();

    OnboardingModel& model() { return *model_; }
    OnboardingWindow& panel() { return window_; }

    void showOnboarding(bool setupGuide);
    // Kind 1 is Accessibility, anything else Screen Recording.
    void openPermissionStep(int kind);
    void windowWillClose();
    void onOpenSystemSettings(const std::string& address);
    void onClose();

private:
    void moveAside();

    std::shared_ptr<OnboardingModel> model_;
    OnboardingWindow& window_;
    Screens& screens_;
    SystemSettingsOpener& settingsOpener_;
    OnboardingViews views_;
    OnboardingViewActions actions_;
};

}  // namespace orbel
