// Test helper: saves the token it reads from standard input under the given keychain service, as a sign-in at the
// given server does, reads it back and prints only where it was kept: "stored"; "memory locked" or "memory
// unavailable" when the keychain would not take it, followed by what a later run finds ("next run none"); or
// "none" and "different" when the token was lost or changed.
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
    const orbel::SecureStoreStatus status = tokens.saveSessionToken(token);
    const auto stored = tokens.readSessionToken();
    if (!stored || *stored != token) {
        std::cout << (stored ? "different" : "none") << std::endl;
    } else if (status == orbel::SecureStoreStatus::success) {
        std::cout << "stored" << std::endl;
    } else {
        const orbel::SessionTokenStore nextRun(
            keychain, [&server] { return server; },
            {orbel::SecureItemClass::genericPassword, argv[1], orbel::SessionTokenStore::kTokenItem.account});
        std::cout << "memory " << (status == orbel::SecureStoreStatus::locked ? "locked" : "unavailable")
                  << " next run " << (nextRun.readSessionToken() ? "found" : "none") << std::endl;
    }
    return 0;
}
