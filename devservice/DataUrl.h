#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orbel::devservice {

struct DecodedDataUrl {
    std::string mimeType;
    std::string bytes;
};

// Decodes "data:<type>;base64,<standard Base64>"; nothing when the text is not of that form.
std::optional<DecodedDataUrl> decodeBase64DataUrl(std::string_view url);

}  // namespace orbel::devservice
