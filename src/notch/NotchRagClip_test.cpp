/*
 * Checks how JSON becomes clips and how a clip is written back for saving. parseClip works on a
 * JSON value that is already parsed, parseClipList starts from raw text, and clipSaveBody gives
 * text that must read back through parseClip as the same clip. Many cases start from minimal(),
 * which holds just the required members, and change a member or two, so a failure points at what
 * was changed. The tests share no state and can run in any order.
 */
#include "notch/NotchRagClip.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace orbel {
namespace {

using nlohmann::json;

json minimal(const std::string& id) { return {{"id", id}, {"title", "Fourier series"}, {"url", "https://v.test/w"}}; }

TEST(NotchRagClip, AClipNeedsATextIdTitleAndUrl) {
    for (const char* key : {"id", "title", "url"}) {
        json missing = minimal("a:1");
        missing.erase(key);
        EXPECT_FALSE(parseClip(missing)) << key;
        json wrongType = minimal("a:1");
        wrongType[key] = 7;
        EXPECT_FALSE(parseClip(wrongType)) << key;
    }
    EXPECT_FALSE(parseClip(json::array()));
}

TEST(NotchRagClip, MissingOrMistypedMembersTakeTheirDefaults) {
    json object = minimal("dQw4w9WgXcQ:120");
    object["channel"] = nullptr;
    // A number written as text is not converted: start falls back to 0 instead of becoming 12.
    object["start"] = "12";
    object["extra"] = true;
    const auto clip = parseClip(object);
    ASSERT_TRUE(clip);
    EXPECT_EQ(*clip, (NotchRagClip{"dQw4w9WgXcQ:120", "dQw4w9WgXcQ", "Circled concept", "Fourier series", "", 0, 60,
                                   false, "https://v.test/w", false}));
}

TEST(NotchRagClip, TheVideoIdComesFromTheIdWhenAbsent) {
    struct Case {
        const char* id;
        const char* videoId;
    };
    // The video id is the first non-empty piece between colons, so the leading colons of
    // "::abc::7" are skipped. An id without such a piece still parses and gives an empty video id.
    for (const Case c :
         {Case{"abc:42", "abc"}, Case{"::abc::7", "abc"}, Case{":::", ""}, Case{"plain", "plain"}, Case{"", ""}}) {
        EXPECT_EQ(parseClip(minimal(c.id))->videoId, c.videoId) << c.id;
    }
    json given = minimal("abc:42");
    given["videoId"] = "other";
    EXPECT_EQ(parseClip(given)->videoId, "other");
}

TEST(NotchRagClip, SecondsAreTruncatedTowardZeroAndOutOfRangeNumbersCountAsMissing) {
    struct Case {
        json start;
        std::int64_t expected;
    };
    // 1e300 and 18446744073709551615 do not fit a signed 64-bit integer and give the default 0.
    // The largest value that fits must come back exactly, which a detour through double would
    // break by rounding it up.
    for (const Case& c :
         {Case{12.9, 12}, Case{-0.5, 0}, Case{-7.9, -7}, Case{42, 42}, Case{-3, -3}, Case{1e300, 0},
          Case{json(18446744073709551615ull), 0}, Case{json(9223372036854775807ll), 9223372036854775807ll}}) {
        json object = minimal("a");
        object["start"] = c.start;
        const auto clip = parseClip(object);
        ASSERT_TRUE(clip) << c.start;
        EXPECT_EQ(clip->start, c.expected) << c.start;
    }
}

TEST(NotchRagClip, FlagsAcceptBooleansAndTheNumbersZeroAndOne) {
    struct Case {
        json value;
        bool expected;
    };
    // Being non-zero is not enough: 2 counts as false, while 1.0 counts as one.
    for (const Case& c : {Case{true, true}, Case{false, false}, Case{1, true}, Case{0, false}, Case{1.0, true},
                          Case{2, false}, Case{"true", false}, Case{nullptr, false}}) {
        json object = minimal("a");
        object["whole"] = c.value;
        object["saved"] = c.value;
        EXPECT_EQ(parseClip(object)->whole, c.expected) << c.value;
        EXPECT_EQ(parseClip(object)->saved, c.expected) << c.value;
    }
}

TEST(NotchRagClip, AListNeedsAClipsArrayOfObjectsAndDropsUnreadableClips) {
    // In the last body the 3 refuses the whole list because it is no object. An object that merely
    // lacks members is dropped on its own, as {"id":"x"} is below.
    for (const char* body : {"", "not json", "[]", "{}", R"({"clips": {}})", R"({"clips": [{"id":"a"}, 3]})"}) {
        EXPECT_FALSE(parseClipList(body)) << body;
    }
    EXPECT_EQ(parseClipList(R"({"clips": []})"), std::vector<NotchRagClip>{});
    const auto list = parseClipList(
        R"({"clips": [{"id":"b","title":"B","url":"u"}, {"id":"x"}, {"id":"a","title":"A","url":"u","saved":1}]})");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].id, "b");
    EXPECT_EQ((*list)[1].id, "a");
    EXPECT_TRUE((*list)[1].saved);
}

TEST(NotchRagClip, TheSaveBodyCarriesTheTenMembersWithTheNewFlag) {
    const NotchRagClip clip{"v:1", "v", "Limits", "Calculus", "K", 65, 150, false, "https://v.test/v", false};
    const json body = json::parse(clipSaveBody(clip, true));
    EXPECT_EQ(body, (json{{"id", "v:1"},
                          {"videoId", "v"},
                          {"concept", "Limits"},
                          {"title", "Calculus"},
                          {"channel", "K"},
                          {"start", 65},
                          {"end", 150},
                          {"whole", false},
                          {"url", "https://v.test/v"},
                          {"saved", true}}));
    // The JSON library treats 65 and 65.0 as equal, so the comparison above would not notice a
    // start written as a floating-point number.
    EXPECT_TRUE(body["start"].is_number_integer());
    EXPECT_EQ(clipSaveBody(clip, true).find(", "), std::string::npos) << "compact, without extra whitespace";
    // What is written reads back as the same clip.
    NotchRagClip starred = clip;
    starred.saved = true;
    EXPECT_EQ(parseClip(body), starred);
}

TEST(NotchRagClip, FilterTexts) {
    EXPECT_EQ(textOf(NotchClipFilter::saved), "saved");
    EXPECT_EQ(textOf(NotchClipFilter::recent), "recent");
}

}  // namespace
}  // namespace orbel
