#pragma once

#include <string>
#include <string_view>

namespace orbel {

// Percent-encoding of one URL component, as UTF-8 bytes, keeping the characters that the component allows.
// Letters and digits are always kept.

// Everything a query may hold unescaped: ! $ & ' ( ) * + , - . / : ; = ? @ _ ~
inline constexpr std::string_view kQueryAllowedPunctuation = "!$&'()*+,-./:;=?@_~";
// Everything a path may hold unescaped: ! $ & ' ( ) * + , - . / : ; = @ _ ~
inline constexpr std::string_view kPathAllowedPunctuation = "!$&'()*+,-./:;=@_~";

inline std::string percentEncodeKeeping(std::string_view text, std::string_view allowedPunctuation) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (alphanumeric || (byte != 0 && allowedPunctuation.find(c) != std::string_view::npos)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

inline std::string percentEncodeQueryValue(std::string_view text) {
    return percentEncodeKeeping(text, kQueryAllowedPunctuation);
}

// One segment of a path: a "/" in it is escaped, so that it cannot begin another segment.
inline constexpr std::string_view kPathSegmentAllowedPunctuation = "!$&'()*+,-.:;=@_~";

inline std::string percentEncodePathSegment(std::string_view text) {
    return percentEncodeKeeping(text, kPathSegmentAllowedPunctuation);
}

}  // namespace orbel
