/*
 * Checks liftStringMember() from both sides: bodies whose member it must take out, compared with
 * what the full JSON parser makes of them, and bodies it must decline.
 */
#include "LiftedMember.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orbel::devservice {
namespace {

TEST(LiftedMember, TheTopLevelMemberIsTakenOutAndTheRestParsesToTheSameObjectWithoutIt) {
    const char* bodies[] = {
        R"({"imageBase64":"data:image/png;base64,AAAA","question":"Why?"})",
        R"( { "question" : "Why?" , "imageBase64" : "data:image/png;base64,AAAA" } )",
        // the key's text inside other strings, and the same key deeper down, are not the member
        R"({"question":"say \"imageBase64\":\"x\" and \\","conversation":[{"imageBase64":"no"}],"imageBase64":"data:image/png;base64,AAAA"})",
        R"({"nested":{"imageBase64":"no","deeper":[["imageBase64"]]},"imageBase64":"data:image/png;base64,AAAA"})",
    };
    for (const char* body : bodies) {
        const auto lifted = liftStringMember(body, "imageBase64");
        // Fatal on failure, since the lines below dereference the optional.
        ASSERT_TRUE(lifted) << body;
        EXPECT_EQ(lifted->value, "data:image/png;base64,AAAA") << body;
        auto whole = nlohmann::json::parse(body);
        // The lifted key stays in the rest with an empty string, so the whole object gets the same
        // value before the two are compared. Comparing parsed objects leaves spacing and member
        // order out of account.
        whole["imageBase64"] = "";
        EXPECT_EQ(nlohmann::json::parse(lifted->rest), whole) << body;
    }
}

// In the last body the escaped quotes leave the question's string open to the end of the text, so
// the key's name inside it must not be found as a member.
TEST(LiftedMember, WhatNeedsTheWholeParserIsLeftToIt) {
    for (const char* body : {
             R"({"question":"Why?"})",                                      // no such member
             R"({"imageBase64":"data:image\/png;base64,AAAA"})",           // an escape in the value
             R"({"imageBase64":12})",                                       // not a string
             R"({"imageBase64":"a","imageBase64":"b"})",                   // twice
             R"(["imageBase64","x"])",                                      // no object
             R"({"imageBase64":"data:image/png;base64,AAAA)",               // unterminated
             R"({"question":"unterminated \"imageBase64\":\"x\"})",
         }) {
        EXPECT_FALSE(liftStringMember(body, "imageBase64")) << body;
    }
}

}  // namespace
}  // namespace orbel::devservice
