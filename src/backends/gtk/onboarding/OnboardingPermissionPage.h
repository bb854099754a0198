#pragma once

#include "onboarding/OnboardingViewActions.h"
#include "onboarding/OnboardingViews.h"
#include "backends/gtk/onboarding/OnboardingShowcaseCard.h"

#include <gtk/gtk.h>

namespace orbel {

// One permission step: label, title and body, the drag card, the settings button, the relaunch link, and Skip
// with Continue or the wait for the switch.
class OnboardingPermissionPage {
public:
    OnboardingPermissionPage(OnboardingScreen screen, OnboardingViewActions& actions, Haptics& haptics,
                             std::optional<std::string> desktopFile);
    ~OnboardingPermissionPage();
    OnboardingPermissionPage(const OnboardingPermissionPage&) = delete;
    OnboardingPermissionPage& operator=(const OnboardingPermissionPage&) = delete;

    GtkWidget* widget() const { return root_; }
    OnboardingShowcaseCard& card() { return card_; }
    void update(const PermissionView& view);
    // Continue once granted, the settings button before.
    GtkWidget* defaultButton() const;

private:
    void build();

    OnboardingScreen screen_;
    OnboardingViewActions& actions_;
    OnboardingShowcaseCard card_;
    GtkWidget* root_ = nullptr;
    GtkWidget* stepLabel_ = nullptr;
    GtkWidget* title_ = nullptr;
    GtkWidget* body_ = nullptr;
    GtkWidget* openSettings_ = nullptr;
    GtkWidget* openSettingsTitle_ = nullptr;
    GtkWidget* relaunch_ = nullptr;
    GtkWidget* continue_ = nullptr;
    GtkWidget* waiting_ = nullptr;
    Color stepLabelBackground_;
};

}  // namespace orbel
