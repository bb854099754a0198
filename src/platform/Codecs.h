#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orbel {

// Parts of an absolute URL, in lower case; the host without the brackets of an IPv6 literal.
struct UrlParts {
    std::string scheme;
    std::string host;
};

// Text encodings and identifiers the core needs, from a well-kept library where the platform has one.
class Codecs {
public:
    virtual ~Codecs() = default;

    std::string base64Encode(std::string_view bytes) const {
        std::string text;
        appendBase64(text, bytes);
        return text;
    }
    // Appends the Base64 of the bytes in place, so that a large data URL is written once.
    virtual void appendBase64(std::string& text, std::string_view bytes) const = 0;
    // None when the text is not valid Base64.
    virtual std::optional<std::string> base64Decode(std::string_view text) const = 0;
    // Percent-encodes everything but the unreserved characters (letters, digits, "-", ".", "_", "~").
    virtual std::string percentEncode(std::string_view text) const = 0;
    // Whether the text parses as an absolute URL with a scheme and a host.
    virtual bool isValidUrl(std::string_view text) const = 0;
    // Scheme and host of a text that isValidUrl accepts; none for any other text.
    virtual std::optional<UrlParts> parseUrl(std::string_view text) const = 0;
    // A fresh random UUID in upper case, 8-4-4-4-12 hex digits.
    virtual std::string newUuid() = 0;
};

}  // namespace orbel
