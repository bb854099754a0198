#pragma once

#include "platform/SecureStore.h"

#include <optional>
#include <string>
#include <utility>

namespace orbel {

// The session token in the user's keychain: one generic-password item. Every use reads the store afresh; nothing
// keeps the token in memory. Failures of the store are not reported: a token that cannot be read is no token.
class SessionTokenStore {
public:
    static const SecureItemQuery kTokenItem;

    // `item` names the keychain item; only tests that must not share the real one pass another.
    explicit SessionTokenStore(SecureStore& store, SecureItemQuery item = kTokenItem)
        : store_(store), item_(std::move(item)) {}

    // None unless the store answers with non-empty, valid UTF-8 data.
    std::optional<std::string> readSessionToken() const;
    // Replaces any stored token; if adding fails the store is left empty.
    void saveSessionToken(const std::string& token);
    void deleteSessionToken();

private:
    SecureStore& store_;
    SecureItemQuery item_;
};

}  // namespace orbel
