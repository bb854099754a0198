/*
 * Declares a pane that is built once and then driven by update(), which picks the visible card
 * from the model's layout. User input leaves through the actions passed to the constructor.
 */
#pragma once

#include "notch/NotchBarActions.h"
#include "notch/NotchBarViewModel.h"

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// The profile pane: the sign-in card (e-mail entry, then code entry) or the account and weekly usage cards, then
// the message line and the settings row.
class NotchProfileView {
public:
    explicit NotchProfileView(const NotchBarActions& actions);
    ~NotchProfileView();
    NotchProfileView(const NotchProfileView&) = delete;
    NotchProfileView& operator=(const NotchProfileView&) = delete;

    // The view keeps its own reference to this widget and releases it on destruction. The signal
    // handlers point back to the view, so the widget must not take input after that.
    GtkWidget* widget() const { return root_; }
    void update(const NotchProfileViewModel& model, const NotchSettingsRow& settings);

private:
    GtkWidget* buildAccount();
    GtkWidget* buildSignIn();
    GtkWidget* buildSettings();
    GtkWidget* entry(const char* classes, std::function<void(const std::string&)> NotchBarActions::*changed,
                     std::function<void()> NotchBarActions::*activate);
    void setEntry(GtkWidget* entry, const std::string& text);

    // Held by reference, so the actions must outlive the view.
    const NotchBarActions& actions_;
    GtkWidget* root_ = nullptr;
    GtkWidget* account_ = nullptr;
    GtkWidget* accountEmail_ = nullptr;
    GtkWidget* refresh_ = nullptr;
    GtkWidget* signOut_ = nullptr;
    GtkWidget* usageTitle_ = nullptr;
    GtkWidget* usageText_ = nullptr;
    GtkWidget* usageBar_ = nullptr;
    GtkWidget* signIn_ = nullptr;
    GtkWidget* title_ = nullptr;
    GtkWidget* subtitle_ = nullptr;
    GtkWidget* emailRow_ = nullptr;
    GtkWidget* emailEntry_ = nullptr;
    GtkWidget* send_ = nullptr;
    GtkWidget* codeRow_ = nullptr;
    GtkWidget* codeEntry_ = nullptr;
    GtkWidget* verify_ = nullptr;
    GtkWidget* back_ = nullptr;
    GtkWidget* devCode_ = nullptr;
    GtkWidget* message_ = nullptr;
    GtkWidget* setupGuide_ = nullptr;
    GtkWidget* server_ = nullptr;
    GtkWidget* quit_ = nullptr;
    // True only while setEntry() writes a field; the change callback stays silent then.
    bool settingEntry_ = false;
    // The layout of the last update(), compared to decide whether the focus has to move.
    NotchProfileLayout shownLayout_ = NotchProfileLayout::emailEntry;
};

}  // namespace orbel
