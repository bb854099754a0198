/*
 * Checks the addresses and the page built for a clip, and when the player asks for a reload. The
 * address cases go straight to the static embedAddress, while the reload test sends one clip
 * through update() repeatedly, changing it between calls. The order of those calls matters,
 * because each answer depends on the key that the last load left in the player.
 */
#include "notch/NotchYouTubePlayer.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// Varies just the members that the address is built from; the rest are fixed fillers.
NotchRagClip clip(std::string videoId, std::int64_t start, std::int64_t end, bool whole = false) {
    return NotchRagClip{"id", std::move(videoId), "c", "t", "", start, end, whole, "u", false};
}

constexpr const char* kOrigin = "https://embed.example";

TEST(NotchYouTubePlayer, EmbedAddresses) {
    struct Case {
        NotchRagClip clip;
        const char* address;
    };
    const std::string fixed = "rel=0&modestbranding=1&playsinline=1&autoplay=1";
    // From 0 to 1 is too short for an end and its start is below 1, so neither item appears. A
    // whole clip drops both, whatever its stretch. In the escaping case the slash, "?", "#" and
    // "%" are encoded, the colon stays, and "é" becomes its two UTF-8 bytes. The last case spans
    // the full 64-bit range, where a signed subtraction would overflow.
    const std::vector<Case> cases = {
        {clip("abc", 65, 150), "/embed/abc?rel=0&modestbranding=1&playsinline=1&autoplay=1&start=65&end=150"},
        {clip("abc", 0, 1), "/embed/abc?rel=0&modestbranding=1&playsinline=1&autoplay=1"},
        {clip("abc", 65, 150, true), "/embed/abc?rel=0&modestbranding=1&playsinline=1&autoplay=1"},
        {clip("abc", 0, 40), "/embed/abc?rel=0&modestbranding=1&playsinline=1&autoplay=1&end=40"},
        {clip("abc", 10, 12), "/embed/abc?rel=0&modestbranding=1&playsinline=1&autoplay=1&start=10"},
        {clip("abc", -5, -2), "/embed/abc?rel=0&modestbranding=1&playsinline=1&autoplay=1&end=-2"},
        {clip("a b\"c", 0, 1), "/embed/a%20b%22c?rel=0&modestbranding=1&playsinline=1&autoplay=1"},
        {clip("x/y:z?#%é", 0, 1), "/embed/x%2Fy:z%3F%23%25%C3%A9?rel=0&modestbranding=1&playsinline=1&autoplay=1"},
        // The id stays one segment of the embed path.
        {clip("../../../../etc/passwd", 0, 1),
         "/embed/..%2F..%2F..%2F..%2Fetc%2Fpasswd?rel=0&modestbranding=1&playsinline=1&autoplay=1"},
        {clip("..", 0, 1), "/embed/?rel=0&modestbranding=1&playsinline=1&autoplay=1"},
        {clip(".", 0, 1), "/embed/?rel=0&modestbranding=1&playsinline=1&autoplay=1"},
        {clip("v", INT64_MIN, INT64_MAX),
         "/embed/v?rel=0&modestbranding=1&playsinline=1&autoplay=1&end=9223372036854775807"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotchYouTubePlayer::embedAddress(kOrigin, c.clip), std::string(kOrigin) + c.address)
            << c.clip.videoId << " " << c.clip.start << "–" << c.clip.end;
    }
}

TEST(NotchYouTubePlayer, TheEmbedPageIsSixLinesWithTheAddressInsertedAsItIs) {
    // The address holds a bare "&" to show that it is not turned into an HTML entity.
    const std::string page = NotchYouTubePlayer::embedPage("https://e/embed/v?a=1&b=2");
    EXPECT_EQ(page,
              "<!doctype html><html><head><meta charset=\"utf-8\"><style>\n"
              "html,body{margin:0;padding:0;width:100%;height:100%;background:#000;overflow:hidden;}\n"
              "iframe{width:100%;height:100%;border:0;display:block;}\n"
              "</style></head><body>\n"
              "<iframe src=\"https://e/embed/v?a=1&b=2\" allow=\"accelerometer; autoplay; clipboard-write; "
              "encrypted-media; gyroscope; picture-in-picture\" allowfullscreen "
              "referrerpolicy=\"strict-origin-when-cross-origin\"></iframe>\n"
              "</body></html>");
}

TEST(NotchYouTubePlayer, ReloadsExactlyWhenTheKeyChanges) {
    NotchYouTubePlayer player(NotchPlayerOrigins{kOrigin, "https://site.example"});
    NotchRagClip c = clip("v", 5, 50);
    EXPECT_EQ(NotchYouTubePlayer::playerKey(c, 3), "v:5:50:false:3");

    const auto first = player.update(c, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->baseURL, "https://site.example");
    EXPECT_NE(first->html.find("src=\"https://embed.example/embed/v?"), std::string::npos);
    c.saved = true;
    c.title = "another title";
    EXPECT_FALSE(player.update(c, 1)) << "neither the saved flag nor the texts reload";
    // The title and the saved flag still differ from the first load here, but it is the new nonce
    // that reloads.
    EXPECT_TRUE(player.update(c, 2));
    c.whole = true;
    // The flag alone changes the key, with the same stretch and nonce. The repeated call after it
    // finds that key stored and returns nothing.
    EXPECT_TRUE(player.update(c, 2));
    EXPECT_FALSE(player.update(c, 2));

    // An empty page base must give no base address at all, not an empty one.
    NotchYouTubePlayer withoutBase(NotchPlayerOrigins{kOrigin, ""});
    EXPECT_FALSE(withoutBase.update(c, 1)->baseURL);
}

}  // namespace
}  // namespace orbel
