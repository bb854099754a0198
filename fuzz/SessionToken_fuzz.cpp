// Token bytes read back from the keychain: only non-empty, strictly valid UTF-8 is a token, and it is the stored
// bytes exactly.
#include "FuzzCheck.h"
#include "backends/sim/SimSecureStore.h"
#include "service/SessionTokenStore.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(orbel::fuzz::textOf(data, size));
    orbel::SimSecureStore keychain;
    orbel::SessionTokenStore tokens(keychain, [] { return std::string("http://127.0.0.1:3003"); });
    tokens.saveSessionToken(bytes);

    const auto token = tokens.readSessionToken();
    FUZZ_CHECK(token.has_value() == (!bytes.empty() && orbel::fuzz::isUtf8(bytes)));
    if (token) FUZZ_CHECK(*token == bytes);

    tokens.deleteSessionToken();
    FUZZ_CHECK(!tokens.readSessionToken());
    return 0;
}
