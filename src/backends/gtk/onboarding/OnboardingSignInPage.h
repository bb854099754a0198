#pragma once

#include "onboarding/OnboardingViewActions.h"
#include "onboarding/OnboardingViews.h"

#include <gtk/gtk.h>

namespace orbel {

// The sign-in screen: the brand tile, the e-mail entry or the code entry, and the status line.
class OnboardingSignInPage {
public:
    explicit OnboardingSignInPage(OnboardingViewActions& actions);
    OnboardingSignInPage(const OnboardingSignInPage&) = delete;
    OnboardingSignInPage& operator=(const OnboardingSignInPage&) = delete;
    ~OnboardingSignInPage();

    GtkWidget* widget() const { return root_; }
    void update(const SignInView& view, const std::optional<StatusLineView>& status, const OnboardingModel& model);
    // The screen has just come into view: the field of the current entry gets the focus (the e-mail field a
    // moment later, as the window settles).
    void appeared(const SignInView& view);
    void disappeared();

private:
    void build();
    static gboolean drawPlaceholder(GtkWidget* field, cairo_t* cr, gpointer placeholder);

    OnboardingViewActions& actions_;
    GtkWidget* root_ = nullptr;
    GtkWidget* title_ = nullptr;
    GtkWidget* subtitle_ = nullptr;
    GtkWidget* entries_ = nullptr;  // a stack: e-mail or code
    GtkWidget* emailField_ = nullptr;
    GtkWidget* sendButton_ = nullptr;
    GtkWidget* codeField_ = nullptr;
    GtkWidget* localCode_ = nullptr;
    GtkWidget* verifyButton_ = nullptr;
    GtkWidget* resendButton_ = nullptr;
    GtkWidget* changeEmailButton_ = nullptr;
    GtkWidget* status_ = nullptr;
    bool codeEntry_ = false;
    guint focusTimer_ = 0;
};

}  // namespace orbel
