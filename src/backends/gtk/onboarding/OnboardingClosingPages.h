#pragma once

#include "onboarding/OnboardingViewActions.h"
#include "onboarding/OnboardingViews.h"

#include <gtk/gtk.h>

namespace orbel {

// The closing screen: three things to remember and the button that starts the application.
class OnboardingReadyPage {
public:
    OnboardingReadyPage(const ReadyView& view, OnboardingViewActions& actions);
    ~OnboardingReadyPage();
    OnboardingReadyPage(const OnboardingReadyPage&) = delete;
    OnboardingReadyPage& operator=(const OnboardingReadyPage&) = delete;

    GtkWidget* widget() const { return root_; }
    GtkWidget* defaultButton() const { return start_; }
    // A word that outlived the sign-in, such as a session kept for this run only.
    void update(const std::optional<StatusLineView>& status);

private:
    GtkWidget* root_;
    GtkWidget* status_ = nullptr;
    GtkWidget* start_ = nullptr;
};

// The account screen: who is signed in, the weekly usage and its bar, the way to missing permissions, Done.
class OnboardingAccountPage {
public:
    explicit OnboardingAccountPage(OnboardingViewActions& actions);
    ~OnboardingAccountPage();
    OnboardingAccountPage(const OnboardingAccountPage&) = delete;
    OnboardingAccountPage& operator=(const OnboardingAccountPage&) = delete;

    GtkWidget* widget() const { return root_; }
    GtkWidget* defaultButton() const { return done_; }
    void update(const AccountView& view, const std::optional<StatusLineView>& status);

private:
    OnboardingViewActions& actions_;
    GtkWidget* root_;
    GtkWidget* email_ = nullptr;
    GtkWidget* usageLine_ = nullptr;
    GtkWidget* bar_ = nullptr;
    GtkWidget* permissionsRow_ = nullptr;
    GtkWidget* status_ = nullptr;
    GtkWidget* done_ = nullptr;
    AccountView view_;
};

}  // namespace orbel
