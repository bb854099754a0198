/*
 * Checks the reader of page messages and the builders of outgoing texts by feeding them literal
 * inputs and comparing the results. Messages that should be accepted are dereferenced directly and
 * unpacked by type, so a wrong alternative makes std::get throw and fails the test. The remaining
 * tests pin the exact script texts, the payload's content and the limits for snapshot sizes.
 */
#include "hud/HudBridge.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace orbel {
namespace {

TEST(HudBridge, BodiesThatAreNotTypedObjectsOrOfUnknownTypeAreIgnored) {
    // Covers text that is not JSON, values that are not objects, missing, non-text and unknown
    // types, and known types with unusable content. In the last clips case the well-formed first
    // element does not save the message from the bare 3 after it.
    for (const char* body : {"\"ready\"", "42", "null", "[]", "{}", R"({"type": 1})", R"({"type": "dance"})",
                             "not json", R"({"type":"clipsFound"})", R"({"type":"clipsFound","clips":{}})",
                             R"({"type":"clipsFound","clips":[{"id":"a","title":"t","url":"u"},3]})",
                             R"({"type":"snapVideoFrame"})", R"({"type":"snapVideoFrame","rect":[1,2]})"}) {
        EXPECT_FALSE(parseHudMessage(body)) << body;
    }
}

TEST(HudBridge, EachTypeReadsItsMembers) {
    EXPECT_TRUE(std::holds_alternative<hud::Ready>(*parseHudMessage(R"({"type":"ready","extra":1})")));
    EXPECT_TRUE(std::holds_alternative<hud::Close>(*parseHudMessage(R"({"type":"close"})")));
    EXPECT_TRUE(std::holds_alternative<hud::OpenAccount>(*parseHudMessage(R"({"type":"openAccount"})")));

    // The middle element is an object but lacks a title and url, so it alone is dropped and the
    // other two keep their order.
    const auto found = std::get<hud::Clips>(*parseHudMessage(
        R"({"type":"clipsFound","clips":[{"id":"b","title":"B","url":"u"},{"id":"x"},{"id":"a","title":"A","url":"u"}]})"));
    ASSERT_EQ(found.clips.size(), 2u);
    EXPECT_EQ(found.clips[0].id, "b");
    EXPECT_EQ(found.clips[1].id, "a");
    EXPECT_FALSE(found.reportWhenEmpty);
    EXPECT_TRUE(std::get<hud::Clips>(*parseHudMessage(R"({"type":"clipsLibraryUpdated","clips":[]})")).reportWhenEmpty);

    const auto snap = std::get<hud::SnapVideoFrame>(
        *parseHudMessage(R"({"type":"snapVideoFrame","rect":{"x":10.5,"y":"7","width":300,"height":200}})"));
    // The y member was sent as text, so it reads as 0 while its neighbours keep their values.
    EXPECT_EQ(snap.rect, (Rect{10.5, 0, 300, 200}));

    const auto usage = std::get<hud::UsageUpdated>(
        *parseHudMessage(R"({"type":"usageUpdated","remainingPct":37,"resetLabel":"Resets Thu"})"));
    EXPECT_DOUBLE_EQ(usage.remainingPct, 37.0);
    EXPECT_EQ(usage.resetLabel, "Resets Thu");
    // Wrongly typed members do not reject this message; each leaves its default in place.
    const auto defaults =
        std::get<hud::UsageUpdated>(*parseHudMessage(R"({"type":"usageUpdated","remainingPct":"x","resetLabel":5})"));
    EXPECT_DOUBLE_EQ(defaults.remainingPct, 100.0);
    EXPECT_EQ(defaults.resetLabel, "Resets Mon");
}

TEST(HudBridge, CallTextsAreExact) {
    EXPECT_EQ(startCallScript(R"({"a":1})"),
              R"(window.__orbelTranslateStart && window.__orbelTranslateStart({"a":1});)");
    EXPECT_EQ(frameSnapCallScript("data:image/jpeg;base64,AB+/"),
              "window.__orbelVideoFrameSnap && window.__orbelVideoFrameSnap('data:image/jpeg;base64,AB+/');");
    // An empty picture still produces the call, with an empty argument.
    EXPECT_EQ(frameSnapCallScript(""), "window.__orbelVideoFrameSnap && window.__orbelVideoFrameSnap('');");
}

TEST(HudBridge, ThePayloadHoldsExactlyTheImageAndTheQuestion) {
    const auto payload = capturePayloadJson("data:image/png;base64,iVBO", "Why? \"quoted\" </script>");
    ASSERT_TRUE(payload);
    // Comparing parsed values makes key order and the style of escaping irrelevant.
    EXPECT_EQ(nlohmann::json::parse(*payload), (nlohmann::json{{"imageBase64", "data:image/png;base64,iVBO"},
                                                               {"question", "Why? \"quoted\" </script>"}}));
    EXPECT_EQ(payload->find('\n'), std::string::npos);
    // The byte 0xff cannot occur in UTF-8, so serialising fails and no payload is returned.
    EXPECT_FALSE(capturePayloadJson("data:image/png;base64,iVBO", "\xff\xfe not text"));
}

TEST(HudBridge, SnapshotSizeRules) {
    struct Case {
        Rect rect;
        std::optional<Rect> region;
        double width;
    };
    const double nan = std::nan("");
    // One side of 30 is enough to lose the region, while exactly 40 by 40 keeps it. The region
    // retains its width of 500.9 although the picture width is cut to 500, and a NaN width gives
    // no region and the narrowest picture.
    for (const Case& c :
         {Case{{5, 5, 30, 200}, std::nullopt, 320}, Case{{5, 5, 200, 30}, std::nullopt, 320},
          Case{{0, 0, 40, 40}, Rect{0, 0, 40, 40}, 320}, Case{{1, 2, 500.9, 300}, Rect{1, 2, 500.9, 300}, 500},
          Case{{0, 0, 1000, 600}, Rect{0, 0, 1000, 600}, 720}, Case{{0, 0, nan, 600}, std::nullopt, 320},
          Case{{0, 0, 0, 0}, std::nullopt, 320}}) {
        const auto request = snapshotRequestFor(c.rect);
        EXPECT_EQ(request.region, c.region) << c.rect.width << "x" << c.rect.height;
        EXPECT_DOUBLE_EQ(request.width, c.width) << c.rect.width;
    }
}

}  // namespace
}  // namespace orbel
