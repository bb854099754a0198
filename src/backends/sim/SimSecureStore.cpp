/*
 * Keeps items in a vector and answers lookups, additions and deletions with status codes. Each
 * operation tests `available` before `locked`, so a store that is both reports `unavailable`.
 * Lookup and deletion share one loose match, while the duplicate test in add is stricter.
 */
#include "backends/sim/SimSecureStore.h"

#include <algorithm>

namespace orbel {

namespace {
bool sameService(const SecureItem& item, const SecureItemQuery& query) {
    return item.identity.itemClass == query.itemClass && item.identity.service == query.service &&
           item.identity.account == query.account;
}

// Attributes the query doesn't name are ignored: a query for {a=1} finds an item holding {a=1,
// b=2}, and one without attributes fits any item of that class, service and account.
bool matches(const SecureItem& item, const SecureItemQuery& query) {
    if (!sameService(item, query)) return false;
    for (const auto& [name, value] : query.attributes) {
        const auto found = item.identity.attributes.find(name);
        if (found == item.identity.attributes.end() || found->second != value) return false;
    }
    return true;
}
}  // namespace

SecureStoreLookup SimSecureStore::copyMatching(const SecureItemQuery& query) {
    if (!available) return {SecureStoreStatus::unavailable, std::nullopt};
    // A locked store looks empty to a lookup, whereas add and deleteItems answer `locked`.
    if (locked) return {SecureStoreStatus::itemNotFound, std::nullopt};
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return matches(item, query); });
    if (found == items.end()) return {SecureStoreStatus::itemNotFound, std::nullopt};
    return {SecureStoreStatus::success, found->data};
}

SecureStoreStatus SimSecureStore::add(const SecureItem& item) {
    if (!available) return SecureStoreStatus::unavailable;
    if (locked) return SecureStoreStatus::locked;
    // Equal attribute sets are needed here, so {a=1} and {a=1, b=2} can be held side by side.
    if (std::any_of(items.begin(), items.end(), [&](const auto& held) {
            return sameService(held, item.identity) && held.identity.attributes == item.identity.attributes;
        }))
        return SecureStoreStatus::duplicateItem;
    items.push_back(item);
    return SecureStoreStatus::success;
}

SecureStoreStatus SimSecureStore::deleteItems(const SecureItemQuery& query) {
    if (!available) return SecureStoreStatus::unavailable;
    if (locked) return SecureStoreStatus::locked;
    const auto removed = std::erase_if(items, [&](const auto& item) { return matches(item, query); });
    return removed ? SecureStoreStatus::success : SecureStoreStatus::itemNotFound;
}

}  // namespace orbel
