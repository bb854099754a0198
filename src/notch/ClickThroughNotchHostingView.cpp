/*
 * Computes the band that takes the pointer from the island's size, asked for afresh on each test.
 */
#include "notch/ClickThroughNotchHostingView.h"

namespace orbel {

Rect ClickThroughNotchHostingView::activeRect() const {
    const Size island = activeIslandSize ? activeIslandSize() : kDefaultIslandSize;
    // In 800 × 600 bounds the default 226 × 32 island gives x 273, y 568, width 254.
    return Rect{(bounds_.width - island.width) / 2 - kEarAllowance, bounds_.height - island.height,
                island.width + 2 * kEarAllowance, island.height};
}

bool ClickThroughNotchHostingView::hitTest(Point inSuperview, Point viewOrigin) const {
    return activeRect().contains(Point{inSuperview.x - viewOrigin.x, inSuperview.y - viewOrigin.y});
}

}  // namespace orbel
