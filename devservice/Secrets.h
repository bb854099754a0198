#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbel::devservice {

// Secrets come from the system's cryptographic generator; only their digests are ever stored.
namespace secrets {

// 32 random bytes as unpadded base64url: safe in cookies, headers and URLs.
std::string newToken();
// 16 random bytes as lower-case hex: opaque identifiers such as a challenge id.
std::string newIdentifier();
// Eight uniformly distributed decimal digits.
std::string newCode();
std::vector<unsigned char> sha256(std::string_view text);
// Compares without an early exit, so the time taken does not tell how much matched.
bool constantTimeEqual(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

}  // namespace secrets

}  // namespace orbel::devservice
