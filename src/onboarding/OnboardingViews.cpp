/*
 * Builds what the onboarding window shows as plain structs for a backend to draw. current() picks
 * the content for the model's screen, then adds the step index and the status line. The screen
 * methods read the model afresh at each call and leave it unchanged, so after a change the caller
 * asks again instead of keeping an old view.
 */
#include "onboarding/OnboardingViews.h"

#include "onboarding/SystemSettingsOpener.h"
#include "platform/TextTrimming.h"
#include "service/CodeDigits.h"
#include "service/SignInFlow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orbel {

namespace {

// The fixed words of one permission screen, before withPlatformTerms is applied to the title and
// the body.
struct PermissionTexts {
    const char* stepLabel;
    const char* sectionTitle;
    const char* titleBeforeGranting;
    const char* body;
};

// Any screen but accessibility gets the screen recording texts, so callers should pass only the
// two permission screens.
PermissionTexts permissionTexts(OnboardingScreen screen) {
    if (screen == OnboardingScreen::accessibility) {
        return {"STEP 1 OF 2 · ACCESSIBILITY", "Accessibility", "Drag Orbel into Accessibility",
                "Click Open Settings, then grab the icon below and drop it straight into the Accessibility list."};
    }
    return {"STEP 2 OF 2 · SCREEN RECORDING", "Screen Recording", "Drag Orbel into Screen Recording",
            "Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you "
            "circle."};
}

}  // namespace

// Scales the percentage, held within 0 to 100, to the track: at 200 points, 50 gives 100 and 140
// gives 200. A value of 1 would give 2 points, which the minimum raises to 6 so that the bar stays
// visible.
double AccountView::filledWidth(double trackWidth) const {
    // std::clamp is not meant for NaN, whose comparisons are all false, so NaN is counted as 0
    // beforehand.
    const double share = std::isnan(remainingPct) ? 0 : std::clamp(remainingPct, 0.0, 100.0);
    return std::max(OnboardingViews::kMinimumBarWidth, trackWidth * share / 100);
}

OnboardingView OnboardingViews::current() const {
    OnboardingView view;
    view.screen = model_.screen;
    view.stepIndex = stepIndex(view.screen);
    // A screen added to the enum needs a case here, or content stays the default SignInView, the
    // variant's first type.
    switch (view.screen) {
        case OnboardingScreen::signIn:
            view.content = signIn();
            break;
        case OnboardingScreen::accessibility:
        case OnboardingScreen::screenRecording:
            view.content = permission(view.screen);
            break;
        case OnboardingScreen::ready:
            view.content = ready();
            break;
        case OnboardingScreen::account:
            view.content = account();
            break;
    }
    view.status = status();
    return view;
}

SignInView OnboardingViews::signIn() const {
    SignInView view;
    const bool busy = model_.busy;
    // The challenge id alone chooses the form: without one the e-mail field shows, with one the
    // code field.
    view.codeEntry = model_.challengeId->has_value();
    if (!view.codeEntry) {
        view.title = "Welcome to Orbel Zizeriv";
        view.subtitle = "Sign in with your email to start for free.";
        // Only a trimmed copy is tested, so blanks alone keep the button disabled, while the
        // model's text stays as typed.
        view.primary = {busy ? "Sending code…" : "Continue →",
                        !busy && !trimmedWhiteSpaceAndNewlines(model_.email.get()).empty()};
        // This method can be called while another screen is current, and then no focus is
        // requested.
        view.focusEmailOnAppear = model_.screen == OnboardingScreen::signIn;
        return view;
    }
    view.title = "Check your email";
    view.subtitle = "Enter the 8-digit code sent to " + model_.email.get();
    // Digits are counted rather than characters: "1234-567" has seven and keeps the button
    // disabled, "1234-5678" has eight and enables it. More digits than needed enable it too.
    const int digits = codeDigits(unicode_, model_.code.get()).count;
    view.primary = {busy ? "Verifying…" : "Verify & Continue", !busy && digits >= SignInFlow::kCodeLength};
    if (const auto& hint = model_.devCodeHint.get()) view.localCodeLine = "Local code: " + *hint;
    const int cooldown = model_.resendCooldown;
    view.resend = {resendTitle(cooldown), !busy && cooldown <= 0};
    // Only the countdown dims the text; being busy disables the button but leaves the opacity at
    // 0.65.
    view.resendOpacity = cooldown > 0 ? 0.35 : 0.65;
    return view;
}

PermissionView OnboardingViews::permission(OnboardingScreen screen) const {
    const PermissionTexts texts = permissionTexts(screen);
    PermissionView view;
    view.screen = screen;
    view.granted = screen == OnboardingScreen::accessibility ? model_.axGranted : model_.srGranted;
    view.stepLabel = texts.stepLabel;
    view.stepLabelColor = view.granted ? kGrantedLabel : kOnboardingGold;
    view.stepLabelBackground = (view.granted ? kGranted : kOnboardingGold).withAlpha(0.14);
    view.sectionTitle = texts.sectionTitle;
    // The granted title is built from the section title, as in "Screen Recording enabled!".
    view.title = view.granted ? view.sectionTitle + " enabled!" : withPlatformTerms(terms_, texts.titleBeforeGranting);
    view.body = withPlatformTerms(terms_, texts.body);
    view.settingsAddress = settingsAddress(screen);
    view.showcase = {view.sectionTitle, model_.isDraggingApp ? "Drop in Settings!" : "Drag this icon", view.granted,
                     model_.isDraggingApp};
    // This title and continueTitle exclude each other: one is set before the grant, the other
    // after it, so a backend can go by which is present.
    if (!view.granted) view.openSettingsTitle = "Open " + view.sectionTitle + " Settings";
    view.relaunchLink =
        model_.hasDroppedOnce ? "Dropped it? Quit & Reopen to activate →" : "Already enabled? Relaunch app";
    if (view.granted) view.continueTitle = "Continue →";
    return view;
}

ReadyView OnboardingViews::ready() const {
    ReadyView view;
    // The keys pass through the platform's terms, so where "⌘" is called "Super" the second row
    // reads "Drag / Super↑↓←→".
    view.rows = {
        {withPlatformTerms(terms_, "⌥ + Circle"), "Zizeriv any formula, slide, or diagram"},
        {withPlatformTerms(terms_, "Drag / ⌘↑↓←→"), "Move the overlay anywhere on screen"},
        {"Hover Notch", "Watch & manage your saved clips"},
    };
    return view;
}

AccountView OnboardingViews::account() const {
    AccountView view;
    view.emailTitle = model_.signedInEmail->value_or("Orbel Zizeriv");
    view.remainingPct = model_.remainingPct;
    view.usageLine = usageLine(model_.remainingPct, model_.resetLabel);
    // With both permissions granted the row stays empty and permissionsTarget keeps its default,
    // so the target means something only when the row is set.
    if (!model_.axGranted || !model_.srGranted) {
        view.permissionsRow = withPlatformTerms(terms_, "Drag-to-allow macOS permissions →");
        view.permissionsTarget =
            model_.axGranted ? OnboardingScreen::screenRecording : OnboardingScreen::accessibility;
    }
    return view;
}

std::optional<StatusLineView> OnboardingViews::status() const {
    // An error hides the status without clearing it, so the status shows again once the error is
    // gone.
    if (const auto& error = model_.errorText.get()) return StatusLineView{*error, kErrorTextColor};
    if (const auto& status = model_.statusText.get()) return StatusLineView{*status, kStatusTextColor};
    return std::nullopt;
}

std::optional<int> OnboardingViews::stepIndex(OnboardingScreen screen) {
    if (screen == OnboardingScreen::account) return std::nullopt;
    // The raw values 0 to 3 double as positions in the indicator, so renumbering the enum would
    // move the capsules.
    return static_cast<int>(screen);
}

std::string OnboardingViews::resendTitle(int cooldownSeconds) {
    if (cooldownSeconds > 0) return "Resend (" + std::to_string(cooldownSeconds) + "s)";
    return "Resend code";
}

std::string OnboardingViews::usageLine(double remainingPct, const std::string& resetLabel) {
    double whole = std::round(remainingPct);  // halves away from zero
    // -0.4 rounds to negative zero, which equals 0 but would print with its sign; the assignment
    // makes it positive.
    if (whole == 0) whole = 0;                // no "-0"
    // Room for the largest double, which "%.0f" writes with 309 digits, plus a sign and the
    // terminator.
    char number[400];
    std::snprintf(number, sizeof number, "%.0f", whole);
    return std::string(number) + "% left · " + resetLabel;
}

std::string OnboardingViews::settingsAddress(OnboardingScreen permissionScreen) {
    return permissionScreen == OnboardingScreen::accessibility ? SystemSettingsOpener::kAccessibilityLink
                                                               : SystemSettingsOpener::kScreenRecordingLink;
}

}  // namespace orbel
