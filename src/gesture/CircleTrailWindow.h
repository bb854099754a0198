#pragma once

#include "gesture/CircleTrailView.h"
#include "platform/Screens.h"
#include "platform/TrailSurface.h"

#include <memory>
#include <optional>
#include <vector>

namespace orbel {

// The transparent, click-through overlay covering one screen on which the trail is drawn. Created hidden for a
// screen and moved to whichever screen a later show names.
class CircleTrailWindow {
public:
    CircleTrailWindow(TrailSurfaces& surfaces, const Screen& screen);

    // Points in global coordinates; the view keeps them relative to the screen's origin.
    void show(const Screen& screen, const std::vector<Point>& points,
              const std::optional<std::vector<Point>>& loopPoints, bool finalized);
    void hide();

    const CircleTrailView& trailView() const { return trailView_; }
    const TrailSurface& surface() const { return *surface_; }

private:
    void displayView();

    CircleTrailView trailView_;
    std::unique_ptr<TrailSurface> surface_;
};

}  // namespace orbel
