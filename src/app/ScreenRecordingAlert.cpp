/*
 * Builds the alert shown when a capture fails: the fixed wording is written with macOS signs, the
 * error is appended, and the platform's terms are then put in throughout.
 */
#include "app/ScreenRecordingAlert.h"

namespace orbel {

AlertRequest ScreenRecordingAlert::request(const std::string& errorDescription, const PlatformTerms& terms) {
    AlertRequest alert;
    alert.messageText = "Enable Screen Recording (separate from Accessibility)";
    alert.informativeText =
        "Hold-⌥ circling works (Accessibility is ON!), but macOS also requires Screen & System Audio Recording to "
        "read the circled area.\n"
        "\n"
        "1. Click \"Open System Settings\" → turn ON \"Orbel Zizeriv\" under Screen & System Audio Recording.\n"
        "2. Click \"Relaunch App\" (macOS only activates Screen Recording after restart).\n"
        "\n"
        "Details: " +
        errorDescription;
    alert.buttons = {"Open System Settings", "Relaunch App", "Cancel"};
    // Terms are replaced last, after the error text has been joined on, so a sign inside the error
    // description is replaced as well.
    alert.messageText = withPlatformTerms(terms, alert.messageText);
    alert.informativeText = withPlatformTerms(terms, alert.informativeText);
    for (std::string& button : alert.buttons) button = withPlatformTerms(terms, button);
    return alert;
}

}  // namespace orbel
