#include "hud/HudOfflinePage.h"

namespace orbel {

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

std::string hudOfflinePageHtml(std::string_view serverBaseURL) {
    static constexpr std::string_view kBefore =
        "<!doctype html><html><body style=\"margin:0;padding:18px;background:transparent;"
        "font-family:-apple-system,sans-serif;\">\n"
        "<div style=\"background:rgba(252,250,244,0.95);border:1px solid rgba(0,0,0,0.12);border-radius:16px;"
        "padding:18px 20px;box-shadow:0 14px 36px rgba(0,0,0,0.2);color:#1d2433;\">\n"
        "<strong style=\"font-size:14px;\">Orbel server not reachable</strong>\n"
        "<p style=\"font-size:12.5px;line-height:1.5;color:#5f6670;margin:8px 0 0;\">Could not reach <code>";
    static constexpr std::string_view kAfter =
        "/translate/hud</code>. Make sure Orbel is running on port 3003.</p>\n"
        "</div></body></html>";
    return std::string(kBefore) + htmlEscaped(serverBaseURL) + std::string(kAfter);
}

}  // namespace orbel
