#pragma once

#include <map>
#include <optional>
#include <string>

namespace orbel {

enum class SecureItemClass { genericPassword };

enum class SecureItemAccessibility {
    afterFirstUnlock,  // readable once the user has unlocked the session's store
};

// Which item an operation means. Service, account and the further attributes name an item; at most one item has
// all of them.
struct SecureItemQuery {
    SecureItemClass itemClass = SecureItemClass::genericPassword;
    std::string service;
    std::string account;
    // Further attributes: an item matches only when it carries each of them with the same value. An added item
    // carries those of its identity.
    std::map<std::string, std::string> attributes = {};
};

struct SecureItem {
    SecureItemQuery identity;
    std::string data;  // bytes, stored as given
    SecureItemAccessibility accessibility = SecureItemAccessibility::afterFirstUnlock;
};

enum class SecureStoreStatus {
    success,
    itemNotFound,
    duplicateItem,
    unavailable,  // no store answers, or it refused the operation
    locked,       // the store answers but is locked, and was not unlocked for us
};

struct SecureStoreLookup {
    SecureStoreStatus status = SecureStoreStatus::itemNotFound;
    std::optional<std::string> data;  // the item's bytes on success
};

// The user's secret store (a keychain): operations are synchronous and run on the main loop.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The data of the first matching item.
    virtual SecureStoreLookup copyMatching(const SecureItemQuery& query) = 0;
    virtual SecureStoreStatus add(const SecureItem& item) = 0;
    // Deletes every matching item.
    virtual SecureStoreStatus deleteItems(const SecureItemQuery& query) = 0;
};

}  // namespace orbel
