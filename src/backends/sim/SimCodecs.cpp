/*
 * Encodes and decodes base64, escapes text for URLs, splits URLs and issues predictable UUIDs,
 * without any platform library. Malformed base64 or an unacceptable URL gives nullopt instead of a
 * partial result, and isValidUrl() accepts just what parseUrl() can split.
 */
#include "backends/sim/SimCodecs.h"

#include <cctype>
#include <cstdio>

namespace orbel {

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Answers -1 for a character outside the alphabet, '=' included, which is how base64Decode()
// notices bad input.
int sextet(char c) {
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

void SimCodecs::appendBase64(std::string& out, std::string_view bytes) const {
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Three bytes fill 24 bits, read out as four 6-bit indexes. "Hi" gives 0x486900, so
        // indexes 18, 6 and 36, then '=' for the absent third byte: "SGk=". The unsigned casts
        // keep bytes above 127 from spreading their sign bit.
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2) value |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(value >> 18) & 63];
        out += kAlphabet[(value >> 12) & 63];
        out += left > 1 ? kAlphabet[(value >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[value & 63] : '=';
    }
}

std::optional<std::string> SimCodecs::base64Decode(std::string_view text) const {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts only in the last group; an '=' in an earlier one fails in sextet(). Empty
        // text never enters the loop and decodes to an empty string.
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (padding == 1 && text[i + 2] == '=') return std::nullopt;
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            const int bits = k >= 4 - padding ? 0 : sextet(text[i + k]);
            if (bits < 0) return std::nullopt;
            value = value << 6 | static_cast<unsigned>(bits);
        }
        // Four sextets make at most 24 bits, so this is one byte. "SGk=" has padding 1 and yields
        // two bytes, "Hi".
        out += static_cast<char>(value >> 16);
        if (padding < 2) out += static_cast<char>((value >> 8) & 255);
        if (padding < 1) out += static_cast<char>(value & 255);
    }
    return out;
}

std::string SimCodecs::percentEncode(std::string_view text) const {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // Holds '%', two hex digits and the terminator; the unsigned byte keeps it to two
            // digits. A space becomes "%20".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

bool SimCodecs::isValidUrl(std::string_view text) const { return parseUrl(text).has_value(); }

std::optional<UrlParts> SimCodecs::parseUrl(std::string_view text) const {
    const auto separator = text.find("://");
    if (separator == std::string_view::npos || separator == 0) return std::nullopt;
    for (std::size_t i = 0; i < separator; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.')))) return std::nullopt;
    }
    const std::string_view rest = text.substr(separator + 3);
    for (const char c : rest) {
        if (std::isspace(static_cast<unsigned char>(c))) return std::nullopt;
    }
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host;
    // Colons inside brackets belong to an IPv6 host, so the port split below must not see them.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host.empty()) return std::nullopt;
    return UrlParts{lowerCase(text.substr(0, separator)), lowerCase(host)};
}

std::string SimCodecs::newUuid() {
    // 36 characters and the terminator. The first call ends in 000000000001.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llX", ++issued_);
    return text;
}

}  // namespace orbel
