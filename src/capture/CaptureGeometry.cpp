#include "capture/CaptureGeometry.h"

#include <algorithm>
#include <cmath>

namespace orbel::capture {

namespace {

constexpr double kHorizontalContextFactor = 0.45;
constexpr double kHorizontalContextFloor = 160;
constexpr double kVerticalContextFactor = 0.55;
constexpr double kVerticalContextFloor = 130;

Rect intersection(const Rect& a, const Rect& b) {
    const double minX = std::max(a.minX(), b.minX());
    const double minY = std::max(a.minY(), b.minY());
    const double maxX = std::min(a.maxX(), b.maxX());
    const double maxY = std::min(a.maxY(), b.maxY());
    if (maxX <= minX || maxY <= minY) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

int atLeastSmallestSide(std::int64_t side) {
    return static_cast<int>(std::max<std::int64_t>(side, kSmallestOutputSide));
}

}  // namespace

std::int64_t roundHalfAwayFromZero(double value) { return std::llround(value); }

Rect displayLocalLoopRect(const Rect& loop, const Rect& screenFrame) {
    return {loop.minX() - screenFrame.minX(), screenFrame.maxY() - loop.maxY(), loop.width, loop.height};
}

Rect contextRect(const Rect& displayLocalLoop) {
    const double dx = std::max(kHorizontalContextFloor, kHorizontalContextFactor * displayLocalLoop.width);
    const double dy = std::max(kVerticalContextFloor, kVerticalContextFactor * displayLocalLoop.height);
    return {displayLocalLoop.x - dx, displayLocalLoop.y - dy, displayLocalLoop.width + 2 * dx,
            displayLocalLoop.height + 2 * dy};
}

Rect cropRect(const Rect& displayLocalLoop, Size bounds) {
    return intersection(contextRect(displayLocalLoop), Rect{0, 0, bounds.width, bounds.height});
}

bool isTooSmallToCapture(const Rect& crop) { return crop.width < kMinimumCropSide || crop.height < kMinimumCropSide; }

Rect normalisedLoopRect(const Rect& displayLocalLoop, const Rect& crop) {
    return {(displayLocalLoop.x - crop.x) / crop.width, (displayLocalLoop.y - crop.y) / crop.height,
            displayLocalLoop.width / crop.width, displayLocalLoop.height / crop.height};
}

Rect toolRect(const Rect& crop, const Rect& screenFrame, const Rect& primaryFrame) {
    // The tool measures y down from the primary display's top, so a display above or below the primary moves it.
    return {screenFrame.minX() + crop.x, primaryFrame.maxY() - screenFrame.maxY() + crop.y, crop.width, crop.height};
}

std::string toolRectangleText(const Rect& rect) {
    return std::to_string(roundHalfAwayFromZero(rect.x)) + "," + std::to_string(roundHalfAwayFromZero(rect.y)) + "," +
           std::to_string(roundHalfAwayFromZero(rect.width)) + "," + std::to_string(roundHalfAwayFromZero(rect.height));
}

PixelSize outputPixelSize(Size crop, double backingScale) {
    const double pw = crop.width * backingScale;
    const double ph = crop.height * backingScale;
    const double f = std::min(1.0, kLargestOutputSide / std::max(pw, ph));
    return {atLeastSmallestSide(roundHalfAwayFromZero(pw * f)), atLeastSmallestSide(roundHalfAwayFromZero(ph * f))};
}

std::optional<PixelSize> toolImageScaledSize(int width, int height) {
    const int longer = std::max(width, height);
    if (longer <= kLargestOutputSide) return std::nullopt;
    const double f = double(kLargestOutputSide) / longer;
    return PixelSize{atLeastSmallestSide(roundHalfAwayFromZero(width * f)),
                     atLeastSmallestSide(roundHalfAwayFromZero(height * f))};
}

Rect circleMarkBox(int width, int height, const Rect& n) {
    const double boxWidth = n.width * width;
    const double boxHeight = n.height * height;
    const Rect box{n.x * width, height - (n.y * height + boxHeight), boxWidth, boxHeight};
    return {box.x - kCircleMarkGrowth, box.y - kCircleMarkGrowth, box.width + 2 * kCircleMarkGrowth,
            box.height + 2 * kCircleMarkGrowth};
}

}  // namespace orbel::capture
