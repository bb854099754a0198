/*
 * Checks a settings link character by character and hands it to the workspace only if it passes.
 * The check needs no state, so it can be used without opening anything.
 */
#include "onboarding/SystemSettingsOpener.h"

namespace orbel {

namespace {

// Plain range checks, so the answer does not vary with the locale as std::isalpha can.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool SystemSettingsOpener::isOpenableLink(std::string_view link) {
    const auto colon = link.find(':');
    // An empty link has no colon, so it returns before link[0] is read.
    if (colon == 0 || colon == std::string_view::npos || !isAsciiLetter(link[0])) return false;
    for (const char c : link.substr(0, colon)) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    constexpr std::string_view kNeverInAUrl = "\"<>\\^`{|}";
    for (std::size_t i = colon + 1; i < link.size(); ++i) {
        const auto c = static_cast<unsigned char>(link[i]);
        if (c <= 0x20 || c >= 0x7F || kNeverInAUrl.find(static_cast<char>(c)) != std::string_view::npos) return false;
        // The length test comes first: in "x:%4" the percent sign is at 2 and 2 + 2 reaches the
        // size 4, so nothing past the end is read.
        if (c == '%' && (i + 2 >= link.size() || !isHexDigit(link[i + 1]) || !isHexDigit(link[i + 2]))) return false;
    }
    return true;
}

void SystemSettingsOpener::open(const std::string& link) {
    if (link.find("ScreenCapture") != std::string::npos) permissions_.requestScreenCaptureAccess();
    if (!isOpenableLink(link)) return;
    workspace_.openURL(link);
}

}  // namespace orbel
