#pragma once

#include "app/Settings.h"
#include "platform/Alerts.h"

#include <optional>
#include <string>
#include <string_view>

namespace orbel {

// The dialog in which the user changes the service's base address.
class ServerAddressPrompt {
public:
    ServerAddressPrompt(Alerts& alerts, Settings& settings) : alerts_(alerts), settings_(settings) {}

    // Shows the dialog and stores what the user saved. Answers the stored address, or none when nothing changed
    // (Cancel, an entry without an http or https scheme, which is refused without a word, or an address the store
    // could not keep, which is said in an alert).
    std::optional<std::string> run();

    static AlertRequest alertRequest(const std::string& currentAddress);
    // The prompt's guidance; a build without a production service names none.
    static std::string informativeText(std::string_view productionAddress);
    static AlertRequest notSavedAlertRequest(const std::string& keptAddress);
    // The address an entry stands for: trimmed of white space and line breaks, otherwise as typed.
    static std::optional<std::string> acceptedAddress(std::string_view entry);

private:
    Alerts& alerts_;
    Settings& settings_;
};

}  // namespace orbel
