#pragma once

#include "platform/SecureStore.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace orbel {

// The session tokens in the user's keychain: one generic-password item per server that issued one. Every use reads
// the store afresh. A token goes back only to the server that issued it: the item records that server (the base
// address at the time of sign-in, without leading or trailing "/") in its attribute "server"; an item stored
// without the attribute is no one's token. Signing in again at a server replaces that server's item only.
//
// When the store cannot keep a token (no keychain answers, or it is locked), the token is kept in memory for this
// run, and the caller learns why it was not kept.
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
    // Replaces the current server's token; the status of adding it to the store (on failure it is kept in memory).
    SecureStoreStatus saveSessionToken(const std::string& token);
    // Forgets the current server's token, wherever it was kept.
    void deleteSessionToken();

    // How a base address is recorded and compared.
    static std::string serverIdentity(const std::string& baseAddress);

private:
    SecureItemQuery itemFor(const std::string& baseAddress) const;
    std::string currentServer() const { return currentServer_ ? currentServer_() : std::string(); }

    SecureStore& store_;
    ServerReader currentServer_;
    SecureItemQuery item_;
    std::map<std::string, std::string> unkept_;  // by server identity: tokens the store would not take
};

}  // namespace orbel
