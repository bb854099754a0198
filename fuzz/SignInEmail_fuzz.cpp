// The e-mail address typed at sign-in: either refused or one trimmed, lower-cased address that reads as itself.
#include "AccountStore.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <cctype>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string typed(orbel::fuzz::textOf(data, size));
    const std::string email = orbel::devservice::AccountStore::normalizedEmail(typed);
    if (email.empty()) return 0;
    FUZZ_CHECK(email.size() <= 254);
    // Taking the byte as unsigned lets UTF-8 bytes from 0x80 up pass; as negative chars they would
    // count as below 0x21.
    FUZZ_CHECK(std::none_of(email.begin(), email.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; }));
    FUZZ_CHECK(std::none_of(email.begin(), email.end(), [](unsigned char c) { return std::isupper(c); }));
    const auto at = email.rfind('@');
    // The last '@' needs text on both sides: in "a@b" it is at 1 of size 3.
    FUZZ_CHECK(at != std::string::npos && at > 0 && at + 1 < email.size());
    std::string lowered = typed;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    // The address must be one unbroken piece of the lower-cased input, so only its ends may have
    // been cut.
    FUZZ_CHECK(lowered.find(email) != std::string::npos);
    FUZZ_CHECK(orbel::devservice::AccountStore::normalizedEmail(email) == email);
    return 0;
}
