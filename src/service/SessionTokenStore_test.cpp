/*
 * Runs the token store against a simulated keychain whose items, availability and lock the tests
 * set directly. Some tests go through save and then inspect the keychain's items; others plant
 * items by hand and look at what a read makes of them. The rest switch the keychain off or change
 * the current server between calls, to show which token each server gets and how long it lasts.
 */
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
    // The literal is split because "c" is a hex digit: in one piece, the escape \xa9 would run on
    // into "cond".
    tokens.saveSessionToken(
        "s\xc3\xa9"
        "cond");
    // Two saves at one server leave one item, as each save deletes before it adds.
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
    // The refused cases each fail a different check: "\xff" is no lead byte, "\xc3" and
    // "a\xe2\x82" end too early, "\xed\xa0\x80" decodes to 0xD800 and "\xf4\x90\x80\x80" to
    // 0x110000.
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
        // Planted directly, since this is about what a read accepts; a save does not check the
        // token's bytes.
        keychain.items = {SecureItem{itemOf(kServer), data}};
        EXPECT_EQ(tokens.readSessionToken(), valid ? std::optional(data) : std::nullopt) << data;
    }
}

TEST(SessionTokenStore, DeletingIgnoresAbsenceAndOtherItemsStay) {
    SimSecureStore keychain;
    SessionTokenStore tokens(keychain, [] { return std::string(kServer); });
    // Same class and service as the real item, so the account is what keeps it out of the
    // deletions below.
    const SecureItem other{{SecureItemClass::genericPassword, "com.orbel.translate.auth", "someone-else"}, "x"};
    keychain.items = {other};
    tokens.deleteSessionToken();
    tokens.saveSessionToken("t");
    tokens.deleteSessionToken();
    EXPECT_FALSE(tokens.readSessionToken());
    ASSERT_EQ(keychain.items.size(), 1u);
    EXPECT_EQ(keychain.items[0].identity.account, "someone-else");
}

TEST(SessionTokenStore, AStoreThatCannotKeepATokenSaysWhyAndTheTokenLastsForThisRunOnly) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "absent");
        SimSecureStore keychain;
        SessionTokenStore tokens(keychain, [] { return std::string(kServer); });
        // Leaves an item in the store, so that the empty read below comes from the store not
        // answering rather than from having nothing.
        EXPECT_EQ(tokens.saveSessionToken("kept"), SecureStoreStatus::success);
        // One flag sets both switches: the locked round has a keychain that is present but locked,
        // the absent round has none.
        keychain.available = locked;
        keychain.locked = locked;
        EXPECT_FALSE(tokens.readSessionToken()) << "the store hides what it holds";
        EXPECT_EQ(tokens.saveSessionToken("unkept"),
                  locked ? SecureStoreStatus::locked : SecureStoreStatus::unavailable);
        EXPECT_EQ(tokens.readSessionToken(), "unkept");
        EXPECT_FALSE(tokens.readSessionTokenFor("http://127.0.0.1:4004")) << "still only for its own server";

        // A second object over the same keychain stands for the next run: its map starts empty, so
        // the token held in memory is gone.
        SessionTokenStore nextRun(keychain, [] { return std::string(kServer); });
        EXPECT_FALSE(nextRun.readSessionToken());
        // With the store not answering, this shows that deleting clears the map too.
        tokens.deleteSessionToken();
        EXPECT_FALSE(tokens.readSessionToken());
    }
}

TEST(SessionTokenStore, ATokenBelongsToTheServerThatWasCurrentWhenItWasSaved) {
    SimSecureStore keychain;
    std::string current = "https://one.example//";
    // Captured by reference, so assigning to current below switches the server without building a
    // new store.
    SessionTokenStore tokens(keychain, [&current] { return current; });
    tokens.saveSessionToken("tok-one");
    ASSERT_EQ(keychain.items.size(), 1u);
    EXPECT_EQ(keychain.items[0].identity.attributes,
              (std::map<std::string, std::string>{{"server", "https://one.example"}}));
    EXPECT_EQ(tokens.readSessionTokenFor("https://one.example/"), "tok-one") << "slashes at the ends do not count";

    // After trimming, identities are compared as whole strings: another scheme, an added port, a
    // path or a longer host name each makes a different server.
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

    // Each server keeps its own token: signing in or out at one leaves the other's alone.
    current = "https://two.example";
    EXPECT_EQ(tokens.saveSessionToken("tok-two"), SecureStoreStatus::success);
    tokens.saveSessionToken("tok-two-again");
    // Three saves at two servers leave two items: the second save at two.example replaced the
    // first one there and left the item of one.example in place.
    EXPECT_EQ(keychain.items.size(), 2u);
    EXPECT_EQ(tokens.readSessionToken(), "tok-two-again");
    EXPECT_EQ(tokens.readSessionTokenFor("https://one.example"), "tok-one");
    tokens.deleteSessionToken();
    EXPECT_FALSE(tokens.readSessionToken());
    EXPECT_EQ(tokens.readSessionTokenFor("https://one.example"), "tok-one");
}

TEST(SessionTokenStore, AnItemThatDoesNotSayWhichServerIssuedItIsNoToken) {
    SimSecureStore keychain;
    // kTokenItem carries no "server" attribute, while a read asks for the item with that attribute
    // set.
    keychain.items = {SecureItem{SessionTokenStore::kTokenItem, "from-an-older-version"}};
    SessionTokenStore tokens(keychain, [] { return std::string(kServer); });
    EXPECT_FALSE(tokens.readSessionToken());
    tokens.saveSessionToken("fresh");
    EXPECT_EQ(tokens.readSessionToken(), "fresh");
}

}  // namespace
}  // namespace orbel
