// Test helper: saves the token it reads from standard input under the given keychain service, as a sign-in at the
// given server does, reads it back and prints only whether the store kept it ("stored", "none" or "different").
#include "backends/freedesktop/SecretServiceStore.h"
#include "service/SessionTokenStore.h"

#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: orbel_token_probe <keychain service> <server base address>  (token on standard input)\n";
        return 2;
    }
    const std::string token{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    orbel::SecretServiceStore keychain;
    const std::string server = argv[2];
    orbel::SessionTokenStore tokens(
        keychain, [&server] { return server; },
        {orbel::SecureItemClass::genericPassword, argv[1], orbel::SessionTokenStore::kTokenItem.account});
    tokens.saveSessionToken(token);
    const auto stored = tokens.readSessionToken();
    std::cout << (!stored ? "none" : *stored == token ? "stored" : "different") << std::endl;
    return 0;
}
