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
    request.informativeText = std::string("Use ") + Settings::kDevelopmentServerURL + " for local dev or " +
                              Settings::kProductionServerURL + " for production.";
    request.textField = AlertTextField{currentAddress, kFieldWidth, kFieldHeight};
    request.buttons = {"Save", "Cancel"};
    return request;
}

std::optional<std::string> ServerAddressPrompt::acceptedAddress(std::string_view entry) {
    const std::string_view address = trimmedWhiteSpaceAndNewlines(entry);
    if (!address.starts_with("http://") && !address.starts_with("https://")) return std::nullopt;
    return std::string(address);
}

std::optional<std::string> ServerAddressPrompt::run() {
    const AlertResponse response = alerts_.runModal(alertRequest(settings_.serverBaseURL()));
    if (response.buttonIndex != 0) return std::nullopt;
    auto address = acceptedAddress(response.fieldText);
    if (address) settings_.setServerBaseURL(*address);
    return address;
}

}  // namespace orbel
