#pragma once

#include "onboarding/OnboardingModel.h"
#include "platform/Color.h"
#include "platform/PlatformTerms.h"
#include "platform/UnicodeText.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orbel {

inline constexpr Color kOnboardingGold{0.94, 0.77, 0.32};
inline constexpr Color kMacBlue{0.04, 0.52, 1.0};
inline constexpr Color kOnboardingBackground{0.032, 0.036, 0.052, 0.86};
inline constexpr Color kOnboardingIconTile{0.06, 0.1, 0.18};
inline constexpr Color kGrantedLabel{0.44, 0.9, 0.6};
inline constexpr Color kStatusTextColor{0.45, 0.88, 0.62};
inline constexpr Color kErrorTextColor{0.99, 0.56, 0.5};
inline constexpr Color kGranted{0.2, 0.78, 0.35};  // the system green of badges, switches and tints

// A button of a screen; a disabled one is drawn dimmed and takes no clicks.
struct ButtonView {
    std::string title;
    bool enabled = true;
    friend bool operator==(const ButtonView&, const ButtonView&) = default;
};

struct StatusLineView {
    std::string text;
    Color color;
    friend bool operator==(const StatusLineView&, const StatusLineView&) = default;
};

struct SignInView {
    std::string title;
    std::string subtitle;
    bool codeEntry = false;  // false: the e-mail field; true: the code field
    ButtonView primary;      // "Continue →" or "Verify & Continue", with their busy titles
    // Code entry only.
    std::optional<std::string> localCodeLine;
    ButtonView resend;
    double resendOpacity = 0.65;  // of white
    // The e-mail field takes keyboard focus kEmailFocusDelay after the view appears.
    bool focusEmailOnAppear = false;
};

struct DragShowcaseView {
    std::string sectionTitle;
    std::string caption;  // "Drag this icon", or "Drop in Settings!" while dragging
    bool granted = false;
    bool dragging = false;
};

struct PermissionView {
    OnboardingScreen screen = OnboardingScreen::accessibility;
    std::string stepLabel;
    Color stepLabelColor;
    Color stepLabelBackground;
    std::string sectionTitle;
    std::string title;
    std::string body;
    std::string settingsAddress;
    bool granted = false;
    DragShowcaseView showcase;
    std::optional<std::string> openSettingsTitle;  // only while not granted
    std::string relaunchLink;
    std::string skipTitle = "Skip for now";
    // Once granted "Continue →"; before, a spinner with "Waiting for toggle…".
    std::optional<std::string> continueTitle;
    std::string waitingText = "Waiting for toggle…";
};

struct ReadyRow {
    std::string key;
    std::string description;
    friend bool operator==(const ReadyRow&, const ReadyRow&) = default;
};

struct ReadyView {
    std::string title = "You're all set";
    std::string subtitle = "Here are the only three things to remember.";
    std::vector<ReadyRow> rows;
    std::string buttonTitle = "Start using Orbel Zizeriv";
};

struct AccountView {
    std::string emailTitle;  // the signed-in e-mail, or "Orbel Zizeriv"
    std::string signOutTitle = "Sign out";
    std::string usageTitle = "Weekly usage";
    std::string usageLine;   // "42% left · Resets Mon"
    double remainingPct = 100;
    // While a permission is missing: the row's text and the screen it leads to.
    std::optional<std::string> permissionsRow;
    OnboardingScreen permissionsTarget = OnboardingScreen::accessibility;
    std::string doneTitle = "Done";

    // Width of the bar's filled part on a track `trackWidth` points wide.
    double filledWidth(double trackWidth) const;
};

// Everything the window shows for the model's current state.
struct OnboardingView {
    OnboardingScreen screen = OnboardingScreen::signIn;
    // The index of the current screen's capsule among the four; none on `account`, which shows no indicator.
    std::optional<int> stepIndex;
    std::variant<SignInView, PermissionView, ReadyView, AccountView> content;
    std::optional<StatusLineView> status;
};

// The onboarding window's view models: pure functions of the model, with the platform's words applied to the
// texts that name the other desktop.
class OnboardingViews {
public:
    static constexpr double kMinimumBarWidth = 6;
    static constexpr double kEmailFocusDelay = 0.15;

    OnboardingViews(OnboardingModel& model, const PlatformTerms& terms, const UnicodeText& unicode)
        : model_(model), terms_(terms), unicode_(unicode) {}

    // Every change of the model, for the backend to render again.
    [[nodiscard]] Observation observe(std::function<void(const Change&)> observer) {
        return model_.observe(std::move(observer));
    }
    const OnboardingModel& model() const { return model_; }

    OnboardingView current() const;

    SignInView signIn() const;
    PermissionView permission(OnboardingScreen screen) const;
    ReadyView ready() const;
    AccountView account() const;
    std::optional<StatusLineView> status() const;

    static std::optional<int> stepIndex(OnboardingScreen screen);
    static std::string resendTitle(int cooldownSeconds);
    // The percentage rounded to a whole number, halves away from zero, then "% left · " and the label.
    static std::string usageLine(double remainingPct, const std::string& resetLabel);
    // The settings link of a permission screen.
    static std::string settingsAddress(OnboardingScreen permissionScreen);

private:
    OnboardingModel& model_;
    const PlatformTerms& terms_;
    const UnicodeText& unicode_;
};

}  // namespace orbel
