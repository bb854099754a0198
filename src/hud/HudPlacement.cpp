/*
 * Computes where the HUD panel goes: beside a drawn loop, clear of a given rectangle, or moved by
 * a nudge. An origin is the panel's lower-left corner and y grows upwards, so moving down means a
 * smaller y. The functions keep no state; a caller can pass the origin from hudOriginBesideLoop on
 * to hudOriginClearOf.
 */
#include "hud/HudPlacement.h"

#include <algorithm>

namespace orbel {

namespace {

constexpr double kDragStripHeight = 50;
constexpr double kDragStripExclusion = 275;

// Keeps the panel inside the frame less a margin; where it does not fit, the lower bound wins.
Point clampedInside(Point p, Size panel, const Rect& frame, double margin) {
    // The max must be outermost for the lower bound to win: with a frame from 0 to 100, a panel 90
    // wide and a margin of 12, the upper limit is -2 and the result 12.
    return {std::max(frame.minX() + margin, std::min(p.x, frame.maxX() - panel.width - margin)),
            std::max(frame.minY() + margin, std::min(p.y, frame.maxY() - panel.height - margin))};
}

double overlapArea(const Rect& a, const Rect& b) {
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    // Both extents are tested because two negative ones would multiply to a positive area.
    // Rectangles that only touch give 0.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

Point hudOriginBesideLoop(const Rect& loop, Size panel, const Rect& visibleFrame) {
    constexpr double m = kHudPlacementMargin;
    double x = loop.maxX() + m;
    if (x + panel.width > visibleFrame.maxX() - m) {
        // For a frame from 0 to 1000, a loop from 600 to 800 and a panel 300 wide, the right side
        // would end at 1114, past 986, so x becomes 286. The last resort, at the right edge, may
        // cover the loop.
        x = loop.minX() - panel.width - m;
        if (x < visibleFrame.minX() + m) x = visibleFrame.maxX() - panel.width - m;
    }
    const double centred = loop.midY() - panel.height / 2;
    const double y = std::max(visibleFrame.minY() + m, std::min(centred, visibleFrame.maxY() - panel.height - m));
    return {x, y};
}

Point hudOriginClearOf(Point origin, Size panel, const Rect& visibleFrame, const Rect& keepClear) {
    constexpr double m = kHudPlacementMargin;
    const Rect clear{keepClear.x - m, keepClear.y - m, keepClear.width + 2 * m, keepClear.height + 2 * m};
    if (overlapArea(Rect{origin.x, origin.y, panel.width, panel.height}, clear) <= 0) return origin;
    // The min only ever lowers the panel, until its top edge meets the bottom of the enlarged
    // rectangle.
    return {origin.x, std::max(visibleFrame.minY() + m, std::min(origin.y, clear.minY() - panel.height))};
}

Point hudNudgeTarget(Point base, Size panel, const Rect& visibleFrame, bool toEdge, double dx, double dy) {
    constexpr double m = kHudNudgeMargin;
    Point target;
    if (toEdge) {
        // Only the sign of dx and dy counts here; a zero leaves that coordinate at its base before
        // the final clamping.
        target.x = dx < 0 ? visibleFrame.minX() + m : dx > 0 ? visibleFrame.maxX() - panel.width - m : base.x;
        target.y = dy < 0 ? visibleFrame.minY() + m : dy > 0 ? visibleFrame.maxY() - panel.height - m : base.y;
    } else {
        target = {base.x + dx * kHudNudgeStep, base.y + dy * kHudNudgeStep};
    }
    return clampedInside(target, panel, visibleFrame, m);
}

bool isInHudDragStrip(Point location, Size area) {
    // In an area of 400 by 600 the strip is y from 550 up and x below 125.
    return location.y >= area.height - kDragStripHeight && location.x < area.width - kDragStripExclusion;
}

std::optional<Screen> screenShowing(const Rect& frame, const std::vector<Screen>& screens) {
    std::optional<Screen> best;
    double bestArea = 0;
    for (const Screen& screen : screens) {
        const double area = overlapArea(frame, screen.frame);
        // The strict comparison gives a tie to the display listed first and passes over those
        // without overlap.
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

}  // namespace orbel
