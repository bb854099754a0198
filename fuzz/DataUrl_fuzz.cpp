// The image data URLs of explanation requests: accepted only as "data:<type>;base64,<Base64>", with the bytes the
// Base64 holds (the test platform's decoder is the reference).
#include "DataUrl.h"
#include "FuzzCheck.h"
#include "platform/sim/SimCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url = orbel::fuzz::textOf(data, size);
    const auto decoded = orbel::devservice::decodeBase64DataUrl(url);

    constexpr std::string_view kMarker = ";base64,";
    const auto marker = url.find(kMarker);
    const bool framed = url.starts_with("data:") && marker != std::string_view::npos;
    const auto reference = framed ? orbel::SimCodecs().base64Decode(url.substr(marker + kMarker.size())) : std::nullopt;
    FUZZ_CHECK(decoded.has_value() == reference.has_value());
    if (!decoded) return 0;
    FUZZ_CHECK(decoded->bytes == *reference);
    FUZZ_CHECK(decoded->mimeType == url.substr(5, marker - 5));
    return 0;
}
