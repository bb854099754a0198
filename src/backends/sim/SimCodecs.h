#pragma once

#include "platform/Codecs.h"

namespace orbel {

// Plain implementations for tests. UUIDs count up from 1 so that tests can predict them; the URL check accepts
// scheme "://" host[:port][/...] with an alphabetic scheme and a host without spaces.
class SimCodecs final : public Codecs {
public:
    void appendBase64(std::string& text, std::string_view bytes) const override;
    std::optional<std::string> base64Decode(std::string_view text) const override;
    std::string percentEncode(std::string_view text) const override;
    bool isValidUrl(std::string_view text) const override;
    std::optional<UrlParts> parseUrl(std::string_view text) const override;
    std::string newUuid() override;

private:
    unsigned long long issued_ = 0;
};

}  // namespace orbel
