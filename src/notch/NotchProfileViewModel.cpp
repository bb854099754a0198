/*
 * Builds everything the profile pane shows from the panel state in one pass. The layout is settled
 * first, and title, subtitle and code hint depend on it. Texts of all layouts are filled in
 * regardless, so the pane picks the ones its layout needs. Nothing is written back to the state.
 */
#include "notch/NotchProfileViewModel.h"

#include "notch/NotchPalette.h"
#include "notch/NotchPanelState.h"
#include "platform/TextTrimming.h"

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

constexpr std::size_t kCodeLength = 8;

// Clamps the percentage to a fraction from 0 to 1: 37 gives 0.37, 130 gives 1 and -5 gives 0. NaN
// needs its own check because it fails both comparisons and would come out of the division as NaN.
double barFractionFor(double remainingPct) {
    if (std::isnan(remainingPct) || remainingPct < 0) return 0;
    if (remainingPct >= 100) return 1;
    return remainingPct / 100;
}

}  // namespace

// At 1 percent a width of 300 gives 3, which is raised to 6. An empty allowance therefore still
// shows a short bar.
double NotchProfileViewModel::barWidth(double width) const { return std::max(kMinimumBarWidth, width * barFraction); }

NotchProfileViewModel NotchProfileViewModel::make(const NotchPanelState& state, const PlatformTerms& terms,
                                                  std::size_t codeDigitCount) {
    NotchProfileViewModel model;
    const bool busy = state.profileBusy;
    const std::string trimmedEmail(trimmedWhiteSpaceAndNewlines(state.profileEmailInput.get()));

    // The account is tested first, so a challenge left in the state cannot hide a signed-in
    // account.
    if (state.accountEmail->has_value()) {
        model.layout = NotchProfileLayout::signedIn;
    } else if (state.profileChallengeId->has_value()) {
        model.layout = NotchProfileLayout::codeEntry;
    } else {
        model.layout = NotchProfileLayout::emailEntry;
    }

    model.accountEmail = state.accountEmail->value_or("");
    model.refreshTooltip = "Refresh plan & usage";
    model.signOutText = "Sign out";
    model.usageTitle = "Weekly usage";
    model.usageText = usageLine(state.usageRemainingPct, state.usageResetLabel);
    // The qualifier is needed: inside this struct the plain name finds the colour member, not the
    // function.
    model.meterColor = orbel::meterColor(state.usageRemainingPct);
    model.barFraction = barFractionFor(state.usageRemainingPct);

    const bool codeEntry = model.layout == NotchProfileLayout::codeEntry;
    model.title = codeEntry ? "Enter your 8-digit email code" : "Sign in to your Orbel profile";
    model.subtitle = codeEntry ? "Check " + trimmedEmail + " for your 8-digit code."
                               : withPlatformTerms(terms, "Sync your plan & weekly usage directly in your Notch — no passwords.");
    model.emailInput = state.profileEmailInput;
    model.emailPlaceholder = "you@university.edu";
    model.sendText = busy ? "Sending…" : "Send code →";
    // An address of blanks alone counts as empty and keeps the button disabled.
    model.sendEnabled = !busy && !trimmedEmail.empty();
    model.codeInput = state.profileCodeInput;
    model.codePlaceholder = "12345678";
    model.verifyText = busy ? "Verifying…" : "Verify";
    // Nine digits enable it too: verifying then says that exactly eight are needed.
    model.verifyEnabled = !busy && codeDigitCount >= kCodeLength;
    model.backText = "Back";
    // The layout is checked too, because a code may still be in the state when the pane has left
    // code entry.
    if (codeEntry && state.profileDevCode->has_value()) model.devCodeHint = "Local code: " + *state.profileDevCode.get();

    // An error hides the status without erasing it, so the status shows again once the error is
    // cleared.
    if (const auto& error = state.profileError.get()) {
        model.message = NotchProfileMessage{*error, NotchPalette::kErrorText};
    } else if (const auto& status = state.profileStatus.get()) {
        model.message = NotchProfileMessage{*status, NotchPalette::kStatusText};
    }
    return model;
}

}  // namespace orbel
