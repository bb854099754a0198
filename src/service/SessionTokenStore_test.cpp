#include "service/SessionTokenStore.h"

#include "backends/sim/SimSecureStore.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

constexpr const char* kServer = "http://127.0.0.1:3003";

SecureItemQuery itemOf(const std::string& server) {
    SecureItemQuery item = SessionTokenStore::kTokenItem;
    item.attributes["server"] = server;
    return item;
}

TEST(SessionTokenStore, SavesOneGenericPasswordItemUnderTheServiceAndAccount) {
    SimSecureStore keychain;
    SessionTokenStore tokens(keychain, [] { return std::string(kServer); });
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
    SessionTokenStore tokens(keychain, [] { return std::string(kServer); });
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
        keychain.items = {SecureItem{itemOf(kServer), data}};
        EXPECT_EQ(tokens.readSessionToken(), valid ? std::optional(data) : std::nullopt) << data;
    }
}

TEST(SessionTokenStore, DeletingIgnoresAbsenceAndOtherItemsStay) {
    SimSecureStore keychain;
    SessionTokenStore tokens(keychain, [] { return std::string(kServer); });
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
    SessionTokenStore tokens(keychain, [] { return std::string(kServer); });
    tokens.saveSessionToken("kept");
    keychain.available = false;
    EXPECT_FALSE(tokens.readSessionToken());
    tokens.saveSessionToken("lost");
    keychain.available = true;
    EXPECT_EQ(tokens.readSessionToken(), "kept");
}

TEST(SessionTokenStore, ATokenBelongsToTheServerThatWasCurrentWhenItWasSaved) {
    SimSecureStore keychain;
    std::string current = "https://one.example//";
    SessionTokenStore tokens(keychain, [&current] { return current; });
    tokens.saveSessionToken("tok-one");
    ASSERT_EQ(keychain.items.size(), 1u);
    EXPECT_EQ(keychain.items[0].identity.attributes,
              (std::map<std::string, std::string>{{"server", "https://one.example"}}));
    EXPECT_EQ(tokens.readSessionTokenFor("https://one.example/"), "tok-one") << "slashes at the ends do not count";

    const struct {
        const char* server;
        bool sent;
    } cases[] = {
        {"https://one.example", true},       {"http://one.example", false},  {"https://one.example:8443", false},
        {"https://two.example", false},      {"https://one.example/app", false}, {"https://one.example.evil", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        current = c.server;
        EXPECT_EQ(tokens.readSessionToken(), c.sent ? std::optional<std::string>("tok-one") : std::nullopt);
        EXPECT_EQ(tokens.readSessionTokenFor(c.server).has_value(), c.sent);
    }

    // Signing in at the new server replaces the token of the old one.
    current = "https://two.example";
    tokens.saveSessionToken("tok-two");
    EXPECT_EQ(keychain.items.size(), 1u);
    EXPECT_EQ(tokens.readSessionToken(), "tok-two");
    EXPECT_FALSE(tokens.readSessionTokenFor("https://one.example"));
    tokens.deleteSessionToken();
    EXPECT_TRUE(keychain.items.empty());
}

TEST(SessionTokenStore, AnItemThatDoesNotSayWhichServerIssuedItIsNoTokenAndIsReplacedBySigningIn) {
    SimSecureStore keychain;
    keychain.items = {SecureItem{SessionTokenStore::kTokenItem, "from-an-older-version"}};
    SessionTokenStore tokens(keychain, [] { return std::string(kServer); });
    EXPECT_FALSE(tokens.readSessionToken());
    tokens.saveSessionToken("fresh");
    ASSERT_EQ(keychain.items.size(), 1u);
    EXPECT_EQ(tokens.readSessionToken(), "fresh");
}

}  // namespace
}  // namespace orbel
