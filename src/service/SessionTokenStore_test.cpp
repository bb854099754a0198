#include "service/SessionTokenStore.h"

#include "platform/sim/SimSecureStore.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(SessionTokenStore, SavesOneGenericPasswordItemUnderTheServiceAndAccount) {
    SimSecureStore keychain;
    SessionTokenStore tokens(keychain);
    tokens.saveSessionToken("first");
    tokens.saveSessionToken(
        "s\xc3\xa9"
        "cond");
    ASSERT_EQ(keychain.items.size(), 1u);
    const SecureItem& item = keychain.items.front();
    EXPECT_EQ(item.identity.itemClass, SecureItemClass::genericPassword);
    EXPECT_EQ(item.identity.service, "com.orbel.translate.auth");
    EXPECT_EQ(item.identity.account, "device-session-token");
    EXPECT_EQ(item.accessibility, SecureItemAccessibility::afterFirstUnlock);
    EXPECT_EQ(item.data,
              "s\xc3\xa9"
              "cond");
    EXPECT_EQ(tokens.readSessionToken(),
              "s\xc3\xa9"
              "cond");
}

TEST(SessionTokenStore, ReadsAfreshAndOnlyNonEmptyValidUtf8IsAToken) {
    SimSecureStore keychain;
    SessionTokenStore tokens(keychain);
    EXPECT_FALSE(tokens.readSessionToken());
    const std::pair<std::string, bool> cases[] = {
        {"tok-\xf0\x9f\x94\x91", true},
        {"", false},
        {"\xff", false},
        {"\xc3", false},
        {"\xc0\xaf", false} /* overlong "/" */,
        {"\xed\xa0\x80", false} /* surrogate */,
        {"\xf4\x90\x80\x80", false} /* above U+10FFFF */,
        {"a\xe2\x82", false},
    };
    for (const auto& [data, valid] : cases) {
        keychain.items = {SecureItem{SessionTokenStore::kTokenItem, data}};
        EXPECT_EQ(tokens.readSessionToken(), valid ? std::optional(data) : std::nullopt) << data;
    }
}

TEST(SessionTokenStore, DeletingIgnoresAbsenceAndOtherItemsStay) {
    SimSecureStore keychain;
    SessionTokenStore tokens(keychain);
    const SecureItem other{{SecureItemClass::genericPassword, "com.orbel.translate.auth", "someone-else"}, "x"};
    keychain.items = {other};
    tokens.deleteSessionToken();
    tokens.saveSessionToken("t");
    tokens.deleteSessionToken();
    EXPECT_FALSE(tokens.readSessionToken());
    ASSERT_EQ(keychain.items.size(), 1u);
    EXPECT_EQ(keychain.items[0].identity.account, "someone-else");
}

TEST(SessionTokenStore, AnUnavailableStoreReadsAsNoTokenAndSavesNothing) {
    SimSecureStore keychain;
    SessionTokenStore tokens(keychain);
    tokens.saveSessionToken("kept");
    keychain.available = false;
    EXPECT_FALSE(tokens.readSessionToken());
    tokens.saveSessionToken("lost");
    keychain.available = true;
    EXPECT_EQ(tokens.readSessionToken(), "kept");
}

}  // namespace
}  // namespace orbel
