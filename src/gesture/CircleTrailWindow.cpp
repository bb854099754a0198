/*
 * Shifts global points to the screen's origin, stores them in the view and passes the view's
 * drawing to one surface that is reused for each screen.
 */
#include "gesture/CircleTrailWindow.h"

namespace orbel {

namespace {

std::vector<Point> relativeTo(Point origin, const std::vector<Point>& points) {
    std::vector<Point> converted;
    converted.reserve(points.size());
    // With a screen origin of (-1280, -300), the point (-1270, -290) becomes (10, 10).
    for (const Point& p : points) converted.push_back({p.x - origin.x, p.y - origin.y});
    return converted;
}

}  // namespace

CircleTrailWindow::CircleTrailWindow(TrailSurfaces& surfaces, const Screen& screen)
    : surface_(surfaces.create(screen.frame)) {}

void CircleTrailWindow::show(const Screen& screen, const std::vector<Point>& points,
                             const std::optional<std::vector<Point>>& loopPoints, bool finalized) {
    if (surface_->frame() != screen.frame) surface_->setFrame(screen.frame);
    const Point origin = screen.frame.origin();
    trailView_.points = relativeTo(origin, points);
    trailView_.loopPoints.reset();
    if (loopPoints) trailView_.loopPoints = relativeTo(origin, *loopPoints);
    trailView_.finalized = finalized;
    displayView();
    // A surface already on screen is not ordered front again while the trail grows.
    if (!surface_->isVisible()) surface_->orderFrontRegardless();
}

void CircleTrailWindow::hide() {
    trailView_.points.clear();
    trailView_.loopPoints.reset();
    trailView_.finalized = false;
    // Displays the emptied view before ordering out, so the surface keeps no old trail.
    displayView();
    surface_->orderOut();
}

void CircleTrailWindow::displayView() { surface_->display(trailView_.drawing()); }

}  // namespace orbel
