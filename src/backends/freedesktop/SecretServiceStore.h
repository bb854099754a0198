#pragma once

#include "platform/SecureStore.h"

namespace orbel {

// The keychain on the desktop: the Secret Service (gnome-keyring, KWallet) through libsecret. An item is a secret
// whose schema names its class and whose attributes "service" and "account" identify it; it lives in the default
// collection, which the session unlocks at login (the keychain's after-first-unlock). Adding replaces an item with
// the same attributes. When no Secret Service answers, every operation reports `unavailable`; a locked collection
// hides its items and refuses new ones as `locked` (no prompt is answered on its behalf). Nothing is ever written
// anywhere else.
class SecretServiceStore final : public SecureStore {
public:
    SecureStoreLookup copyMatching(const SecureItemQuery& query) override;
    SecureStoreStatus add(const SecureItem& item) override;
    SecureStoreStatus deleteItems(const SecureItemQuery& query) override;
};

}  // namespace orbel
