#include "backends/freedesktop/GlibCodecs.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace orbel {

namespace {
std::string adopt(gchar* text) {
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// A URL never holds spaces or control characters, neither as they stand nor escaped in its host.
bool holdsSpaceOrControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

std::string GlibCodecs::base64Encode(std::string_view bytes) const {
    return adopt(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
}

std::optional<std::string> GlibCodecs::base64Decode(std::string_view text) const {
    // GLib decodes leniently, skipping foreign characters; only well-formed text is accepted here.
    if (text.size() % 4 != 0) return std::nullopt;
    const auto padding = text.find('=');
    if (padding != std::string_view::npos &&
        (padding + 2 < text.size() || text.substr(padding).find_first_not_of('=') != std::string_view::npos))
        return std::nullopt;
    const bool alphabetOnly =
        std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(padding, text.size())),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/'; });
    if (!alphabetOnly) return std::nullopt;
    const std::string terminated(text);
    gsize length = 0;
    guchar* data = g_base64_decode(terminated.c_str(), &length);
    std::string out(reinterpret_cast<const char*>(data), length);
    g_free(data);
    return out;
}

std::string GlibCodecs::percentEncode(std::string_view text) const {
    const std::string terminated(text);
    return adopt(g_uri_escape_string(terminated.c_str(), nullptr, FALSE));
}

bool GlibCodecs::isValidUrl(std::string_view text) const { return parseUrl(text).has_value(); }

std::optional<UrlParts> GlibCodecs::parseUrl(std::string_view text) const {
    // GLib's parser lets spaces and control characters through in the host, and decodes escapes in it.
    if (holdsSpaceOrControl(text)) return std::nullopt;
    const std::string terminated(text);
    GUri* uri = g_uri_parse(terminated.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return std::nullopt;
    const char* host = g_uri_get_host(uri);
    std::optional<UrlParts> parts;
    if (host && *host && !holdsSpaceOrControl(host))
        parts = UrlParts{lowerCase(g_uri_get_scheme(uri)), lowerCase(host)};
    g_uri_unref(uri);
    return parts;
}

std::string GlibCodecs::newUuid() {
    std::string uuid = adopt(g_uuid_string_random());
    std::transform(uuid.begin(), uuid.end(), uuid.begin(), [](unsigned char c) { return std::toupper(c); });
    return uuid;
}

}  // namespace orbel
