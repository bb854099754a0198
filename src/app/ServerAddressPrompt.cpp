/*
 * Asks for a new service address in a modal alert and stores it when it passes a scheme check. run
 * reads the current address, offers it in the field, passes the answer through acceptedAddress and
 * writes the result to the settings. The other functions are static and build their results from
 * their arguments and fixed texts.
 */
#include "app/ServerAddressPrompt.h"

#include "platform/TextTrimming.h"

namespace orbel {

namespace {

constexpr double kFieldWidth = 320;
constexpr double kFieldHeight = 24;

}  // namespace

AlertRequest ServerAddressPrompt::alertRequest(const std::string& currentAddress) {
    AlertRequest request;
    request.messageText = "Orbel Server URL";
    request.informativeText = informativeText(Settings::kProductionServerURL);
    request.textField = AlertTextField{currentAddress, kFieldWidth, kFieldHeight};
    // run takes index 0 as consent, so Save has to stay first.
    request.buttons = {"Save", "Cancel"};
    return request;
}

std::string ServerAddressPrompt::informativeText(std::string_view productionAddress) {
    const std::string production =
        productionAddress.empty() ? "your Orbel server's https:// address" : std::string(productionAddress);
    return std::string("Use ") + Settings::kDevelopmentServerURL + " for local dev or " + production +
           " for production.";
}

AlertRequest ServerAddressPrompt::notSavedAlertRequest(const std::string& keptAddress) {
    AlertRequest request;
    request.messageText = "The server address could not be saved";
    request.informativeText = "The settings file could not be written. " + keptAddress + " stays in use.";
    request.buttons = {"OK"};
    return request;
}

std::optional<std::string> ServerAddressPrompt::acceptedAddress(std::string_view entry) {
    const std::string_view address = trimmedWhiteSpaceAndNewlines(entry);
    if (!address.starts_with("http://") && !address.starts_with("https://")) return std::nullopt;
    return std::string(address);
}

std::optional<std::string> ServerAddressPrompt::run() {
    const std::string current = settings_.serverBaseURL();
    const AlertResponse response = alerts_.runModal(alertRequest(current));
    // Every index but 0 counts as a cancel, including the -1 of a closed dialog.
    if (response.buttonIndex != 0) return std::nullopt;
    auto address = acceptedAddress(response.fieldText);
    if (!address) return std::nullopt;
    // An address kept for this run only would be gone after a restart, and the callers that read the setting
    // afresh would still reach the old service: nothing changes unless it was stored.
    if (!settings_.setServerBaseURL(*address)) {
        // current was read before the failed write, so the message names the address that stays in
        // force.
        alerts_.runModal(notSavedAlertRequest(current));
        return std::nullopt;
    }
    return address;
}

}  // namespace orbel
