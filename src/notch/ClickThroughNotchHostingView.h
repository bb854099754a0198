#pragma once

#include "platform/Geometry.h"

#include <functional>

namespace orbel {

// What of the transparent canvas takes the pointer: a band of the island's height along the top edge, 14 points
// wider than the island on each side (the ears reach that far). Everything else lets clicks through.
class ClickThroughNotchHostingView {
public:
    static constexpr Size kDefaultIslandSize{226, 32};
    static constexpr double kEarAllowance = 14;

    explicit ClickThroughNotchHostingView(Size bounds) : bounds_(bounds) {}

    // The island's current size; the controller installs one that reads its state.
    std::function<Size()> activeIslandSize = [] { return kDefaultIslandSize; };

    // In the view's own coordinates: origin bottom-left, y up.
    Rect activeRect() const;
    // Whether a point in the coordinates of the view's superview (the window's content, y up, origin at the view's
    // origin `viewOrigin`) lands on the island rather than going through.
    bool hitTest(Point inSuperview, Point viewOrigin = {}) const;

    Size bounds() const { return bounds_; }

private:
    Size bounds_;
};

}  // namespace orbel
