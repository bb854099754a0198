/*
 * Builds the HTML notice shown in place of the HUD page when its server does not answer. The
 * address is used twice: portOf reads its port to choose between two pieces of advice, and
 * htmlEscaped prepares it for display. The notice is one self-contained string with inline styles,
 * so showing it needs no further request.
 */
#include "hud/HudOfflinePage.h"

#include <charconv>
#include <optional>

namespace orbel {

// Works in a single pass over the input, so the ampersands it writes are not escaped again; text
// that was already escaped does get escaped a second time. Bytes of multi-byte UTF-8 characters
// match no case and pass through unchanged.
std::string htmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// The port the address names, or its scheme's own; none when it is no http(s) address.
std::optional<int> portOf(std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return std::nullopt;
    const std::string_view name = address.substr(0, scheme);
    std::string_view authority = address.substr(scheme + 3);
    // Cutting at the path, query or fragment keeps a colon further along from being taken for the
    // port separator.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const std::size_t colon = authority.rfind(':');
    // A closing bracket after the last colon means that colon belongs to an IPv6 literal: [::1]
    // names no port, while [::1]:3003 does.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        int port = 0;
        const std::string_view digits = authority.substr(colon + 1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // The digits must be used up completely, so "3003x" gives none, and so does a colon with
        // nothing after it.
        if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
        return port;
    }
    if (name == "http") return 80;
    if (name == "https") return 443;
    return std::nullopt;
}

}  // namespace

std::string hudOfflinePageHtml(std::string_view serverBaseURL) {
    static constexpr std::string_view kBefore =
        "<!doctype html><html><body style=\"margin:0;padding:18px;background:transparent;"
        "font-family:-apple-system,sans-serif;\">\n"
        "<div style=\"background:rgba(252,250,244,0.95);border:1px solid rgba(0,0,0,0.12);border-radius:16px;"
        "padding:18px 20px;box-shadow:0 14px 36px rgba(0,0,0,0.2);color:#1d2433;\">\n"
        "<strong style=\"font-size:14px;\">Orbel server not reachable</strong>\n"
        "<p style=\"font-size:12.5px;line-height:1.5;color:#5f6670;margin:8px 0 0;\">Could not reach <code>";
    // The development service's port is the one the advice names; for any other address it would mislead.
    const std::string_view advice = portOf(serverBaseURL) == 3003 ? "Make sure Orbel is running on port 3003."
                                                                   : "Make sure the Orbel server at that address is "
                                                                     "running.";
    // An address without a readable port compares unequal to 3003 and gets the general advice. The
    // opening text ends inside the code element, so the closing tags here must match those left
    // open there.
    return std::string(kBefore) + htmlEscaped(serverBaseURL) + "/translate/hud</code>. " + std::string(advice) +
           "</p>\n</div></body></html>";
}

}  // namespace orbel
