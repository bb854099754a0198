#include "capture/CaptureGeometry.h"

#include <gtest/gtest.h>

namespace orbel::capture {
namespace {

constexpr Rect kScreen{0, 0, 1440, 900};

TEST(CaptureGeometry, CropsLoopsWithTheirContextAndClipsThemToTheDisplay) {
    struct Case {
        const char* name;
        Rect loop;
        Rect crop;
    };
    const Case cases[] = {
        {"small loop: the margins' floors", {700, 440, 40, 20}, {540, 310, 360, 280}},
        {"wide loop: 0.45 of its width on each side", {420, 400, 600, 100}, {150, 270, 1140, 360}},
        {"tall loop: 0.55 of its height, clipped above and below", {600, 50, 100, 600}, {440, 0, 420, 900}},
        {"near the top-left corner", {20, 820, 60, 50}, {0, 0, 240, 210}},
    };
    for (const auto& c : cases) {
        const Rect local = displayLocalLoopRect(c.loop, kScreen);
        EXPECT_EQ(cropRect(local, kScreen.size()), c.crop) << c.name;
    }
}

TEST(CaptureGeometry, ALoopBeyondTheDisplayLeavesNothingToCapture) {
    const Rect local = displayLocalLoopRect({2000, 300, 100, 100}, kScreen);
    const Rect crop = cropRect(local, kScreen.size());
    EXPECT_EQ(crop, Rect{});
    EXPECT_TRUE(isTooSmallToCapture(crop));
    // Beyond the right edge, the context reaches back 160 points: 30 of them on the display pass, 29 do not.
    const auto sliver = [](double loopX) {
        return cropRect(displayLocalLoopRect({loopX, 300, 100, 100}, kScreen), kScreen.size());
    };
    EXPECT_EQ(sliver(1570).width, 30);
    EXPECT_FALSE(isTooSmallToCapture(sliver(1570)));
    EXPECT_TRUE(isTooSmallToCapture(sliver(1571)));
}

TEST(CaptureGeometry, LocalCoordinatesOfASecondDisplay) {
    // A display to the right of the primary, its top 100 points higher.
    const Rect frame{1440, 0, 1920, 1000};
    EXPECT_EQ(displayLocalLoopRect({1500, 700, 100, 50}, frame), (Rect{60, 250, 100, 50}));
}

TEST(CaptureGeometry, OutputSizeIsBoundedOnTheLongerSideAndFlooredOnEach) {
    struct Case {
        Size crop;
        double scale;
        PixelSize size;
    };
    const Case cases[] = {
        {{520, 360}, 2, {920, 637}},   // the worked example: f = 920 / 1040
        {{1000, 600}, 2, {920, 552}},  // f = 0.46
        {{400, 300}, 1, {400, 300}},   // small enough: no scaling
        {{40, 30}, 1, {120, 120}},     // raised on both sides, aspect not kept
        {{1140, 60}, 1, {920, 120}},   // 48.4 raised to 120
        {{300, 900}, 2, {307, 920}},   // the longer side may be the height
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outputPixelSize(c.crop, c.scale), c.size) << c.crop.width << "x" << c.crop.height << "@" << c.scale;
    }
}

TEST(CaptureGeometry, TheWorkedExampleNormalisesTheLoopAndBoxesTheMark) {
    const Rect local = displayLocalLoopRect({500, 300, 200, 100}, kScreen);
    EXPECT_EQ(local, (Rect{500, 500, 200, 100}));
    const Rect crop = cropRect(local, kScreen.size());
    EXPECT_EQ(crop, (Rect{340, 370, 520, 360}));
    const Rect n = normalisedLoopRect(local, crop);
    EXPECT_DOUBLE_EQ(n.x, 160.0 / 520);
    EXPECT_DOUBLE_EQ(n.y, 130.0 / 360);
    EXPECT_DOUBLE_EQ(n.width, 200.0 / 520);
    EXPECT_DOUBLE_EQ(n.height, 100.0 / 360);
    const Rect box = circleMarkBox(920, 637, n);
    EXPECT_NEAR(box.x, 278.08, 0.01);
    EXPECT_NEAR(box.y, 225.03, 0.01);
    EXPECT_NEAR(box.width, 363.85, 0.01);
    EXPECT_NEAR(box.height, 186.94, 0.01);
}

TEST(CaptureGeometry, ToolRectanglesAreRoundedHalvesAwayFromZero) {
    EXPECT_EQ(toolRectangleText({340, 370, 520, 360}), "340,370,520,360");
    EXPECT_EQ(toolRectangleText({12.5, -12.5, 99.49, 0.5}), "13,-13,99,1");
    EXPECT_EQ(toolRectangleText({-0.4, 2.5000001, 1e6, 7.5}), "0,3,1000000,8");
}

TEST(CaptureGeometry, ToolRectanglesMeasureFromThePrimaryDisplaysTopLeft) {
    const Rect crop{340, 370, 520, 360};
    EXPECT_EQ(toolRect(crop, kScreen, kScreen), crop);
    // Right of the primary, 100 points taller: its top lies 100 points above the primary's.
    EXPECT_EQ(toolRect(crop, {1440, 0, 1920, 1000}, kScreen), (Rect{1780, 270, 520, 360}));
    // Below the primary.
    EXPECT_EQ(toolRect(crop, {0, -800, 1280, 800}, kScreen), (Rect{340, 1270, 520, 360}));
}

TEST(CaptureGeometry, ToolPicturesOver920AreScaledDown) {
    EXPECT_EQ(toolImageScaledSize(920, 920), std::nullopt);
    EXPECT_EQ(toolImageScaledSize(100, 50), std::nullopt);  // no floor below the limit
    EXPECT_EQ(toolImageScaledSize(2080, 1440), (PixelSize{920, 637}));
    EXPECT_EQ(toolImageScaledSize(3000, 200), (PixelSize{920, 120}));
}

}  // namespace
}  // namespace orbel::capture
