/*
 * Turns the view's points, loop and finalized flag into a list of paints, ordered from back to
 * front.
 */
#include "gesture/CircleTrailView.h"

namespace orbel {

namespace {

Color withAlpha(Color color, double alpha) {
    color.alpha = alpha;
    return color;
}

TrailPaint stroke(const std::vector<Point>& points, bool closed, Color color, double width) {
    return {TrailPaint::Kind::stroke, points, closed, color, width};
}

}  // namespace

TrailDrawing CircleTrailView::drawing() const {
    TrailDrawing drawing;
    auto& paints = drawing.paints;
    // A loop of fewer than 3 points encloses no area, so it is ignored and the live trail is
    // drawn.
    if (loopPoints && loopPoints->size() >= 3) {
        if (points.size() >= 2 && !finalized) paints.push_back(stroke(points, false, kFaintTrail, 2));
        paints.push_back({TrailPaint::Kind::fill, *loopPoints, true, withAlpha(kGold, 0.14), 0});
        // The wide translucent glow goes in before the narrow dark line; the other way round it
        // would tint the line.
        paints.push_back(stroke(*loopPoints, true, withAlpha(kGold, 0.42), 11));
        paints.push_back(stroke(*loopPoints, true, kDarkGold, 3));
    } else if (points.size() >= 2) {
        paints.push_back(stroke(points, false, withAlpha(kGold, 0.35), 10));
        paints.push_back(stroke(points, false, kDarkGold, 3));
    }
    return drawing;
}

}  // namespace orbel
