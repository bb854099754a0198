#pragma once

#include "platform/SecureStore.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace orbel {

// The session token in the user's keychain: one generic-password item. Every use reads the store afresh; nothing
// keeps the token in memory. Failures of the store are not reported: a token that cannot be read is no token.
//
// A token goes back only to the server that issued it. The item records that server (the base address at the time
// of sign-in, without leading or trailing "/") in its attribute "server"; while another address is configured,
// and for an item stored without the attribute, there is no token. Signing in again replaces the item.
class SessionTokenStore {
public:
    static const SecureItemQuery kTokenItem;
    static constexpr const char* kServerAttribute = "server";
    // The base address now in force; read at every use.
    using ServerReader = std::function<std::string()>;

    // `item` names the keychain item; only tests that must not share the real one pass another.
    SessionTokenStore(SecureStore& store, ServerReader currentServer, SecureItemQuery item = kTokenItem)
        : store_(store), currentServer_(std::move(currentServer)), item_(std::move(item)) {}

    // None unless the store answers with non-empty, valid UTF-8 data issued by the current server.
    std::optional<std::string> readSessionToken() const;
    // The same for a request to `baseAddress`, which may differ from the current server.
    std::optional<std::string> readSessionTokenFor(const std::string& baseAddress) const;
    // Replaces any stored token, of whichever server; if adding fails the store is left empty.
    void saveSessionToken(const std::string& token);
    void deleteSessionToken();

    // How a base address is recorded and compared.
    static std::string serverIdentity(const std::string& baseAddress);

private:
    SecureItemQuery itemFor(const std::string& baseAddress) const;
    std::string currentServer() const { return currentServer_ ? currentServer_() : std::string(); }

    SecureStore& store_;
    ServerReader currentServer_;
    SecureItemQuery item_;
};

}  // namespace orbel
