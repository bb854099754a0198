#pragma once

#include "platform/Color.h"
#include "platform/PlatformTerms.h"

#include <cstddef>
#include <optional>
#include <string>

namespace orbel {

class NotchPanelState;

enum class NotchProfileLayout { emailEntry, codeEntry, signedIn };

// The message line under the cards.
struct NotchProfileMessage {
    std::string text;
    Color color;
};

// The profile pane: sign-in by e-mailed code, or the account and its weekly usage.
struct NotchProfileViewModel {
    static constexpr double kMinimumBarWidth = 6;

    NotchProfileLayout layout = NotchProfileLayout::emailEntry;

    // Signed in: the account card and the usage card.
    std::string accountEmail;
    std::string refreshTooltip;  // "Refresh plan & usage"
    std::string signOutText;     // "Sign out"
    std::string usageTitle;      // "Weekly usage"
    std::string usageText;       // p + "% left · " + reset label
    Color meterColor;
    double barFraction = 0;  // of the card's inner width, before the 6-point floor

    // Signed out: the sign-in card.
    std::string title;
    std::string subtitle;
    std::string emailInput;
    std::string emailPlaceholder;
    std::string sendText;  // "Send code →" or "Sending…"
    bool sendEnabled = false;
    std::string codeInput;
    std::string codePlaceholder;  // "12345678"
    std::string verifyText;       // "Verify" or "Verifying…"
    bool verifyEnabled = false;
    std::string backText;                    // "Back"
    std::optional<std::string> devCodeHint;  // "Local code: " + code, in code entry only

    std::optional<NotchProfileMessage> message;

    // The usage bar's width in a card of inner width `width`.
    double barWidth(double width) const;

    // `codeDigitCount` is how many digits the typed code holds, as the sign-in flow counts them.
    // The texts naming the island go through `terms`.
    static NotchProfileViewModel make(const NotchPanelState& state, const PlatformTerms& terms,
                                      std::size_t codeDigitCount);
};

}  // namespace orbel
