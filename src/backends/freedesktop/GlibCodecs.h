/*
 * Declares Base64, percent-encoding, URL and UUID operations behind the Codecs interface; decoding
 * and URL parsing answer with an optional, which is empty when the input is refused.
 */
#pragma once

#include "platform/Codecs.h"

namespace orbel {

// GLib's Base64, URI and UUID functions.
class GlibCodecs final : public Codecs {
public:
    void appendBase64(std::string& text, std::string_view bytes) const override;
    std::optional<std::string> base64Decode(std::string_view text) const override;
    std::string percentEncode(std::string_view text) const override;
    bool isValidUrl(std::string_view text) const override;
    std::optional<UrlParts> parseUrl(std::string_view text) const override;
    std::string newUuid() override;
};

}  // namespace orbel
