#pragma once

#include "platform/SecureStore.h"

#include <vector>

namespace orbel {

// An in-memory keychain with the keychain's status rules: adding an item that exists fails as a duplicate.
// With `available` false every operation fails, as when no store answers; with `locked` its items are hidden and
// nothing can be added, as in a locked keyring.
class SimSecureStore final : public SecureStore {
public:
    SecureStoreLookup copyMatching(const SecureItemQuery& query) override;
    SecureStoreStatus add(const SecureItem& item) override;
    SecureStoreStatus deleteItems(const SecureItemQuery& query) override;

    std::vector<SecureItem> items;
    bool available = true;
    bool locked = false;
};

}  // namespace orbel
