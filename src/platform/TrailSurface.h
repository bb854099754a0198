#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"

#include <memory>
#include <vector>

namespace orbel {

// One paint operation of a trail: a polyline through `points` (closed back to the first point when `closed`),
// filled with the non-zero winding rule or stroked with round caps and joins.
struct TrailPaint {
    enum class Kind { fill, stroke };
    Kind kind = Kind::stroke;
    std::vector<Point> points;  // surface coordinates: origin at the bottom-left corner, y up
    bool closed = false;
    Color color;
    double lineWidth = 0;  // strokes only
    friend bool operator==(const TrailPaint&, const TrailPaint&) = default;
};

// What a trail surface shows: the operations in order, over a fully transparent surface.
struct TrailDrawing {
    std::vector<TrailPaint> paints;
    friend bool operator==(const TrailDrawing&, const TrailDrawing&) = default;
};

// A borderless, transparent overlay over one screen that never takes pointer or key input, above every other
// window, on every workspace, without a shadow. Created hidden.
class TrailSurface {
public:
    virtual ~TrailSurface() = default;

    virtual Rect frame() const = 0;  // global coordinates
    virtual void setFrame(const Rect& frame) = 0;
    virtual bool isVisible() const = 0;
    virtual void orderFrontRegardless() = 0;
    virtual void orderOut() = 0;
    // Replaces what the surface shows; it is repainted on the next frame.
    virtual void display(TrailDrawing drawing) = 0;
};

class TrailSurfaces {
public:
    virtual ~TrailSurfaces() = default;
    virtual std::unique_ptr<TrailSurface> create(const Rect& frame) = 0;
};

}  // namespace orbel
