/*
 * Tests how Clip::fromJson reads a client's JSON: defaults for missing or unusable members, the
 * range of seconds, the texts it insists on, and the round trip through toJson.
 */
#include "Clip.h"

#include <gtest/gtest.h>

namespace orbel::devservice {
namespace {

using nlohmann::json;

TEST(Clip, MissingMembersTakeTheClientsDefaults) {
    // The video id is the part of the id before its colon, 12.9 seconds lose their fraction, and a
    // whole of 1 counts as true.
    const auto clip = Clip::fromJson(json{{"id", "abc:42"}, {"title", "T"}, {"url", "u"}, {"start", 12.9}, {"whole", 1}});
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->videoId, "abc");
    EXPECT_EQ(clip->conceptName, "Circled concept");
    EXPECT_EQ(clip->start, 12);
    EXPECT_EQ(clip->end, 60);
    EXPECT_TRUE(clip->whole);
    EXPECT_FALSE(clip->saved);
    // Nothing stands before the first colon, so the video id is empty while the clip is still
    // accepted.
    EXPECT_EQ(Clip::fromJson(json{{"id", ":::"}, {"title", "T"}, {"url", "u"}})->videoId, "");
    // A start given as text counts as missing and becomes 0; an end of 1e300 likewise becomes 60
    // and is not clamped.
    EXPECT_EQ(Clip::fromJson(json{{"id", "a"}, {"title", "T"}, {"url", "u"}, {"start", "12"}, {"end", 1e300}})->start, 0);
    EXPECT_EQ(Clip::fromJson(json{{"id", "a"}, {"title", "T"}, {"url", "u"}, {"end", 1e300}})->end, 60);
}

TEST(Clip, SecondsAsFractionsKeepTheWholeSigned64BitRangeAsTheClientDoes) {
    const std::pair<double, int64_t> cases[] = {
        {9.21e18, 9210000000000000000},       // inside the range, though past 9.2e18
        {-9.21e18, -9210000000000000000},
        {-9223372036854775808.0, INT64_MIN},  // -2^63 itself
        {9223372036854775808.0, 0},           // 2^63, the first double past the range: missing
        {-9.3e18, 0},
    };
    for (const auto& [given, start] : cases) {
        EXPECT_EQ(Clip::fromJson(json{{"id", "a"}, {"title", "T"}, {"url", "u"}, {"start", given}})->start, start)
            << given;
    }
}

TEST(Clip, TheRequiredTextsMustBeThere) {
    for (const json& object : {json{{"title", "T"}, {"url", "u"}}, json{{"id", "a"}, {"url", "u"}},
                               json{{"id", "a"}, {"title", "T"}, {"url", 3}}, json::array()}) {
        EXPECT_FALSE(Clip::fromJson(object)) << object;
    }
}

TEST(Clip, WritesAllTenMembers) {
    const Clip clip{"id", "vid", "Limits", "Title", "Chan", 5, 9, false, "u", true};
    EXPECT_EQ(clip.toJson().size(), 10u);
    // Comparing the JSON of both sides checks all ten members at once.
    EXPECT_EQ(Clip::fromJson(clip.toJson())->toJson(), clip.toJson());
}

}  // namespace
}  // namespace orbel::devservice
