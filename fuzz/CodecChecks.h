#pragma once

#include "platform/Codecs.h"

#include <string_view>

// The contract of the Codecs role, checked the same way for each implementation.
namespace orbel::fuzz {

// A text base64Decode accepts is padded Base64 whose encoding of the result gives the text back, up to the bits the
// last character carries beyond the data; any bytes survive encoding and decoding.
void checkBase64(const Codecs& codecs, std::string_view text);

// isValidUrl agrees with parseUrl, and the parts it answers are non-empty, lower case, and hold no space.
void checkUrl(const Codecs& codecs, std::string_view text);

}  // namespace orbel::fuzz
