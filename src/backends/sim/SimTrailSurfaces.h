/*
 * Stands in for the surfaces a trail is drawn on, keeping the last drawing and counting calls
 * instead of showing anything. The factory hands each surface to its caller and keeps a plain
 * pointer, through which a test reads what the surface was told.
 */
#pragma once

#include "platform/TrailSurface.h"

#include <vector>

namespace orbel {

// A trail surface that remembers what it was told.
class SimTrailSurface final : public TrailSurface {
public:
    explicit SimTrailSurface(const Rect& frame) : frame_(frame) {}

    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override { frame_ = frame; }
    bool isVisible() const override { return visible_; }
    // Counts calls, not changes: ordering a visible surface to the front again still adds one.
    void orderFrontRegardless() override {
        visible_ = true;
        ++orderedFront;
    }
    void orderOut() override {
        visible_ = false;
        ++orderedOut;
    }
    // Replaces the previous drawing and leaves visibility alone.
    void display(TrailDrawing drawing) override {
        shown = std::move(drawing);
        ++displayCount;
    }

    TrailDrawing shown;
    int displayCount = 0;
    int orderedFront = 0;
    int orderedOut = 0;

private:
    Rect frame_;
    bool visible_ = false;
};

class SimTrailSurfaces final : public TrailSurfaces {
public:
    std::unique_ptr<TrailSurface> create(const Rect& frame) override {
        auto surface = std::make_unique<SimTrailSurface>(frame);
        // Must not be followed after the caller has destroyed the surface.
        created.push_back(surface.get());
        return surface;
    }

    // Every surface made, in order; owned by whoever asked for it.
    std::vector<SimTrailSurface*> created;
};

}  // namespace orbel
