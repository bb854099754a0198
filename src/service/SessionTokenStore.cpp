/*
 * Tokens live in two places, the secure store and the in-memory map unkept_, and both are keyed by
 * what serverIdentity makes of the base address. A save clears both places for the current server
 * and then adds to the store; the map gets the token when that add fails. A read asks the map
 * first and then the store, whose data must pass the UTF-8 check before it counts as a token.
 */
#include "service/SessionTokenStore.h"

#include <string_view>

namespace orbel {

const SecureItemQuery SessionTokenStore::kTokenItem{SecureItemClass::genericPassword, "com.orbel.translate.auth",
                                                    "device-session-token"};

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the following bytes are read: "a\xe2\x82" has its lead at 1 and needs 3
        // bytes, and 1 + 3 exceeds the size of 3.
        if (i + static_cast<std::size_t>(length) > bytes.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            point = point << 6 | (next & 0x3F);
        }
        // Indexed by length, the smallest code point that needs that many bytes. "\xc0\xaf"
        // decodes to 0x2F, below the 0x80 for two bytes, and is refused.
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kShortest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

std::string SessionTokenStore::serverIdentity(const std::string& baseAddress) {
    const auto first = baseAddress.find_first_not_of('/');
    if (first == std::string::npos) return {};
    return baseAddress.substr(first, baseAddress.find_last_not_of('/') - first + 1);
}

SecureItemQuery SessionTokenStore::itemFor(const std::string& baseAddress) const {
    SecureItemQuery item = item_;
    item.attributes[kServerAttribute] = serverIdentity(baseAddress);
    return item;
}

std::optional<std::string> SessionTokenStore::readSessionToken() const { return readSessionTokenFor(currentServer()); }

std::optional<std::string> SessionTokenStore::readSessionTokenFor(const std::string& baseAddress) const {
    // The map wins, since it holds the latest save, whatever older item the store may still answer
    // with.
    if (const auto held = unkept_.find(serverIdentity(baseAddress)); held != unkept_.end()) return held->second;
    const SecureStoreLookup found = store_.copyMatching(itemFor(baseAddress));
    if (found.status != SecureStoreStatus::success || !found.data) return std::nullopt;
    if (found.data->empty() || !isValidUtf8(*found.data)) return std::nullopt;
    return found.data;
}

SecureStoreStatus SessionTokenStore::saveSessionToken(const std::string& token) {
    // Without this, a map entry left by an earlier failed save would hide the token about to be
    // stored.
    deleteSessionToken();
    const SecureStoreStatus status =
        store_.add(SecureItem{itemFor(currentServer()), token, SecureItemAccessibility::afterFirstUnlock});
    if (status != SecureStoreStatus::success) unkept_[serverIdentity(currentServer())] = token;
    return status;
}

void SessionTokenStore::deleteSessionToken() {
    unkept_.erase(serverIdentity(currentServer()));
    store_.deleteItems(itemFor(currentServer()));
}

}  // namespace orbel
