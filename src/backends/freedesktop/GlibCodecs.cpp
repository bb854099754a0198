#include "backends/freedesktop/GlibCodecs.h"

#include "backends/freedesktop/WorkerPool.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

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

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Below this many bytes waking the workers costs more than the encoding.
constexpr std::size_t kMinPartBytes = 96 * 1024;

// Whole groups of three bytes into four characters: two output characters per table look-up run about four times as
// fast as GLib's encoder.
void encodeGroups(const unsigned char* in, std::size_t groups, char* to) {
    static constexpr auto kPairs = [] {
        std::array<char, 2 * 4096> pairs{};
        for (int i = 0; i < 4096; ++i) {
            pairs[std::size_t(2 * i)] = kAlphabet[i >> 6];
            pairs[std::size_t(2 * i + 1)] = kAlphabet[i & 63];
        }
        return pairs;
    }();
    for (std::size_t g = 0; g < groups; ++g, in += 3, to += 4) {
        const unsigned value = unsigned(in[0]) << 16 | unsigned(in[1]) << 8 | in[2];
        std::memcpy(to, &kPairs[2 * (value >> 12)], 2);
        std::memcpy(to + 2, &kPairs[2 * (value & 0xFFF)], 2);
    }
}
}  // namespace

// Every capture's PNG passes through here on its way into a data URL; a large one is encoded in parts on the shared
// workers, each part a whole number of three-byte groups.
void GlibCodecs::appendBase64(std::string& text, std::string_view bytes) const {
    const std::size_t start = text.size();
    text.resize(start + (bytes.size() + 2) / 3 * 4, '=');
    char* const out = text.data() + start;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t groups = bytes.size() / 3;
    const std::size_t parts = std::min<std::size_t>(WorkerPool::kSharedWorkers + 1, bytes.size() / kMinPartBytes);
    if (parts > 1) {
        WorkerPool::shared().run(parts, [&](std::size_t i) {
            const std::size_t first = groups * i / parts, end = groups * (i + 1) / parts;
            encodeGroups(in + 3 * first, end - first, out + 4 * first);
        });
    } else {
        encodeGroups(in, groups, out);
    }
    const std::size_t whole = groups * 3;
    if (const std::size_t left = bytes.size() - whole) {
        char* to = out + 4 * groups;
        const unsigned value = unsigned(in[whole]) << 16 | (left > 1 ? unsigned(in[whole + 1]) << 8 : 0u);
        to[0] = kAlphabet[value >> 18];
        to[1] = kAlphabet[(value >> 12) & 63];
        if (left > 1) to[2] = kAlphabet[(value >> 6) & 63];
    }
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
