#include "hud/HudPlacement.h"

#include "hud/HudOfflinePage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orbel {
namespace {

constexpr Size kPanel{640, 690};
constexpr Rect kVisible{0, 0, 1440, 875};

TEST(HudPlacement, BesideTheLoopOnTheRightElseTheLeftElseAgainstTheRightEdge) {
    // Room on the right.
    EXPECT_EQ(hudOriginBesideLoop({100, 300, 200, 100}, kPanel, kVisible), (Point{314, 14}));
    // Near the right edge: to the left of the loop.
    EXPECT_EQ(hudOriginBesideLoop({1100, 300, 200, 100}, kPanel, kVisible), (Point{446, 14}));
    // Too wide for either side: the right edge sits 14 points inside the visible frame.
    EXPECT_EQ(hudOriginBesideLoop({500, 300, 600, 100}, kPanel, kVisible).x, 1440 - 640 - 14);
}

TEST(HudPlacement, CentredOnTheLoopAndKeptInsideVertically) {
    const Rect tall{0, 0, 1440, 1400};
    EXPECT_EQ(hudOriginBesideLoop({100, 600, 200, 100}, kPanel, tall).y, 650 - 345);
    // Near the bottom the panel stays 14 points above it; near the top 14 below it.
    EXPECT_EQ(hudOriginBesideLoop({100, 5, 200, 20}, kPanel, tall).y, 14);
    EXPECT_EQ(hudOriginBesideLoop({100, 1380, 200, 20}, kPanel, tall).y, 1400 - 690 - 14);
    // A visible frame lower than the panel: the bottom margin wins.
    EXPECT_EQ(hudOriginBesideLoop({100, 300, 200, 100}, kPanel, Rect{0, 100, 1440, 500}).y, 114);
}

// Held against the top, the panel would go under the island hanging there: it stays 14 points below it instead.
TEST(HudPlacement, APanelThatWouldReachTheIslandStaysBelowIt) {
    const Rect screen{0, 0, 1440, 900};
    const Rect island{720 - 113, 900 - 32, 226, 32};
    const Point top = hudOriginBesideLoop({300, 800, 100, 80}, kPanel, screen);
    ASSERT_EQ(top, (Point{414, 196}));
    EXPECT_EQ(hudOriginClearOf(top, kPanel, screen, island), (Point{414, 900 - 32 - 14 - 690}));
    // Beside the island, or well below it, nothing moves.
    EXPECT_EQ(hudOriginClearOf({1266, 196}, kPanel, {0, 0, 1920, 900}, {960 - 113, 868, 226, 32}), (Point{1266, 196}));
    EXPECT_EQ(hudOriginClearOf({414, 14}, kPanel, screen, island), (Point{414, 14}));
    // A screen too low for both: the bottom margin wins.
    EXPECT_EQ(hudOriginClearOf({414, 14}, kPanel, {0, 0, 1440, 720}, {607, 688, 226, 32}), (Point{414, 14}));
}

TEST(HudPlacement, NudgeStepsAndEdgeJumpsStayInsideTheVisibleFrame) {
    const Point base{400, 100};
    EXPECT_EQ(hudNudgeTarget(base, kPanel, kVisible, false, +1, 0), (Point{488, 100}));
    EXPECT_EQ(hudNudgeTarget(base, kPanel, kVisible, false, 0, -1), (Point{400, 12}));
    EXPECT_EQ(hudNudgeTarget(base, kPanel, kVisible, true, -1, 0), (Point{12, 100}));
    EXPECT_EQ(hudNudgeTarget(base, kPanel, kVisible, true, +1, 0), (Point{1440 - 640 - 12, 100}));
    EXPECT_EQ(hudNudgeTarget(base, kPanel, kVisible, true, 0, +1), (Point{400, 875 - 690 - 12}));
    EXPECT_EQ(hudNudgeTarget(base, kPanel, kVisible, true, 0, -1), (Point{400, 12}));
}

TEST(HudPlacement, TheDragStripIsTheTopFiftyPointsWithoutTheRightmost275) {
    const Size area{640, 690};
    EXPECT_TRUE(isInHudDragStrip({10, 689}, area));
    EXPECT_TRUE(isInHudDragStrip({364.9, 640}, area));
    EXPECT_FALSE(isInHudDragStrip({365, 680}, area)) << "the top-right corner belongs to the page";
    EXPECT_FALSE(isInHudDragStrip({10, 639.9}, area));
}

TEST(HudPlacement, TheScreenShowingMostOfTheFrame) {
    const Screen left{0, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1, 0};
    const Screen right{1, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}, 1, 0};
    EXPECT_EQ(screenShowing({1000, 100, 640, 690}, {left, right}), left);
    EXPECT_EQ(screenShowing({1300, 100, 640, 690}, {left, right}), right);
    EXPECT_FALSE(screenShowing({-2000, 100, 640, 690}, {left, right}));
}

TEST(HudOfflinePage, TheNoticeNamesTheAddressAsStoredAndShowsMarkupAsText) {
    const std::string page = hudOfflinePageHtml("http://127.0.0.1:3003/");
    EXPECT_EQ(page,
              "<!doctype html><html><body style=\"margin:0;padding:18px;background:transparent;"
              "font-family:-apple-system,sans-serif;\">\n"
              "<div style=\"background:rgba(252,250,244,0.95);border:1px solid rgba(0,0,0,0.12);border-radius:16px;"
              "padding:18px 20px;box-shadow:0 14px 36px rgba(0,0,0,0.2);color:#1d2433;\">\n"
              "<strong style=\"font-size:14px;\">Orbel server not reachable</strong>\n"
              "<p style=\"font-size:12.5px;line-height:1.5;color:#5f6670;margin:8px 0 0;\">Could not reach "
              "<code>http://127.0.0.1:3003//translate/hud</code>. Make sure Orbel is running on port 3003.</p>\n"
              "</div></body></html>");
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 4);

    // Port 3003 is advised only where the address is on it.
    const std::pair<const char*, const char*> advice[] = {
        {"http://localhost:3003", "Make sure Orbel is running on port 3003."},
        {"https://orbel.example.org", "Make sure the Orbel server at that address is running."},
        {"http://127.0.0.1:4000/", "Make sure the Orbel server at that address is running."},
        {"http://[::1]:3003", "Make sure Orbel is running on port 3003."},
        {"http://[::1]/app", "Make sure the Orbel server at that address is running."},
    };
    for (const auto& [address, text] : advice) {
        EXPECT_NE(hudOfflinePageHtml(address).find(std::string("</code>. ") + text + "</p>"), std::string::npos)
            << address;
    }

    const std::string hostile = hudOfflinePageHtml("http://x/<img src=x onerror=alert(1)>&\"'");
    EXPECT_NE(hostile.find("http://x/&lt;img src=x onerror=alert(1)&gt;&amp;&quot;&#39;/translate/hud"),
              std::string::npos);
    EXPECT_EQ(hostile.find("<img"), std::string::npos);
}

}  // namespace
}  // namespace orbel
