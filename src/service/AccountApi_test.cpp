/*
 * Exercises the three static parsers of AccountApi with literal JSON, so no transport, server or
 * main loop takes part. Well-formed answers check that values pass through unchanged. Malformed
 * ones check whether the parser rejects the answer, as for a sign-in without a token or usage
 * without a weekly object, or falls back to a default.
 */
#include "service/AccountApi.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using nlohmann::json;

TEST(AccountApi, AVerifiedSignInNeedsTheTokenAndTheAccountsEmailAsText) {
    const auto ok = AccountApi::signedInAccount(
        json::parse(R"({"token":"t1","account":{"email":"other@example.org","plan":"free"},"extra":1})"));
    ASSERT_TRUE(std::holds_alternative<SignedInAccount>(ok));
    EXPECT_EQ(std::get<SignedInAccount>(ok).token, "t1");
    EXPECT_EQ(std::get<SignedInAccount>(ok).email, "other@example.org");

    // In turn: nothing at all, no token, a token that is a number, an account that is text, an
    // account without an email, a null email and an empty token. The error is the same whichever
    // part is wrong.
    for (const char* answer : {R"({})", R"({"account":{"email":"a@b"}})", R"({"token":7,"account":{"email":"a@b"}})",
                               R"({"token":"t","account":"a@b"})", R"({"token":"t","account":{}})",
                               R"({"token":"t","account":{"email":null}})", R"({"token":"","account":{"email":"a"}})"}) {
        EXPECT_EQ(AccountApi::signedInAccount(json::parse(answer)),
                  (std::variant<SignedInAccount, AuthError>(AuthError{500, "Unexpected sign-in response."})))
            << answer;
    }
}

TEST(AccountApi, AccountStateTakesItsDefaultsMemberByMember) {
    const AccountState full = AccountApi::accountState(json::parse(
        R"({"authenticated":true,"account":{"email":"a@b.c"},"weekly":{"remainingPct":12.5,"resetLabel":"Resets Tue"}})"));
    EXPECT_TRUE(full.authenticated);
    EXPECT_EQ(full.email, "a@b.c");
    EXPECT_EQ(full.remainingPct, 12.5);
    EXPECT_EQ(full.resetLabel, "Resets Tue");

    // The members are present but of the wrong type. The text "40" is not converted to a number,
    // so the percentage stays 100.
    const AccountState odd = AccountApi::accountState(
        json::parse(R"({"authenticated":"yes","account":{"email":3},"weekly":{"remainingPct":"40","resetLabel":1}})"));
    EXPECT_FALSE(odd.authenticated);
    EXPECT_FALSE(odd.email);
    EXPECT_EQ(odd.remainingPct, 100);
    EXPECT_EQ(odd.resetLabel, "Resets Mon");

    const AccountState bare = AccountApi::accountState(json::object());
    EXPECT_FALSE(bare.authenticated);
    EXPECT_EQ(bare.remainingPct, 100);
    EXPECT_EQ(bare.resetLabel, "Resets Mon");
}

TEST(AccountApi, UsageNeedsAWeeklyObject) {
    const auto onlyPct = AccountApi::usageReport(json::parse(R"({"weekly":{"remainingPct":42}})"));
    ASSERT_TRUE(onlyPct);
    EXPECT_EQ(onlyPct->remainingPct, 42);
    EXPECT_EQ(onlyPct->resetLabel, "Resets Mon");
    EXPECT_FALSE(onlyPct->email);

    const auto full = AccountApi::usageReport(
        json::parse(R"({"weekly":{"remainingPct":7.25,"resetLabel":"Resets in 2 days"},"email":"u@x.y"})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->remainingPct, 7.25);
    EXPECT_EQ(full->resetLabel, "Resets in 2 days");
    EXPECT_EQ(full->email, "u@x.y");

    EXPECT_FALSE(AccountApi::usageReport(json::parse(R"({"email":"u@x.y"})")));
    // An array under "weekly" is rejected like a missing one; an email alone does not make a
    // report.
    EXPECT_FALSE(AccountApi::usageReport(json::parse(R"({"weekly":[42],"email":"u@x.y"})")));
    // A Boolean is not a number, so true gives the default 100, not 1.
    EXPECT_EQ(AccountApi::usageReport(json::parse(R"({"weekly":{"remainingPct":true}})"))->remainingPct, 100);
}

}  // namespace
}  // namespace orbel
