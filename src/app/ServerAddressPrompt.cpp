#include "app/ServerAddressPrompt.h"

#include <array>

namespace orbel {

namespace {

constexpr double kFieldWidth = 320;
constexpr double kFieldHeight = 24;

// White space and line breaks in UTF-8: ASCII ones first, then the Unicode separators a paste can bring along
// (no-break space, the typographic spaces, line and paragraph separators, ideographic space).
constexpr std::array<std::string_view, 24> kWhiteSpace = {" ",
                                                          "\t",
                                                          "\n",
                                                          "\v",
                                                          "\f",
                                                          "\r",
                                                          "\xc2\x85",
                                                          "\xc2\xa0",
                                                          "\xe1\x9a\x80",
                                                          "\xe2\x80\x80",
                                                          "\xe2\x80\x81",
                                                          "\xe2\x80\x82",
                                                          "\xe2\x80\x83",
                                                          "\xe2\x80\x84",
                                                          "\xe2\x80\x85",
                                                          "\xe2\x80\x86",
                                                          "\xe2\x80\x87",
                                                          "\xe2\x80\x88",
                                                          "\xe2\x80\x89",
                                                          "\xe2\x80\x8a",
                                                          "\xe2\x80\xa8",
                                                          "\xe2\x80\xa9",
                                                          "\xe2\x80\xaf",
                                                          "\xe3\x80\x80"};

std::size_t leadingWhiteSpace(std::string_view text) {
    for (const auto space : kWhiteSpace) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

std::size_t trailingWhiteSpace(std::string_view text) {
    for (const auto space : kWhiteSpace) {
        if (text.ends_with(space)) return space.size();
    }
    return 0;
}

std::string_view trimmed(std::string_view text) {
    while (const auto n = leadingWhiteSpace(text)) text.remove_prefix(n);
    while (const auto n = trailingWhiteSpace(text)) text.remove_suffix(n);
    return text;
}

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
    const std::string_view address = trimmed(entry);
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
