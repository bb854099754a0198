#pragma once

#include "backends/gtk/WindowPlacement.h"
#include "platform/TrailSurface.h"

#include <memory>
#include <optional>

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;

namespace orbel {

// A window over everything with an empty input shape (clicks reach whatever is below) and a transparent RGBA
// visual, painted with cairo. Without a compositor the transparent parts would show opaque, so the window's
// bounding shape is then cut down to the painted strokes, which are painted solid.
//
// The surface stands for the whole screen, but its window only spans what the drawing covers (with some room to
// grow), and each new drawing repaints only what changed: a compositor then recomposites a small area on every
// pointer move, and on showing and hiding, instead of the whole screen. Where the display server lets us, what a
// move changes goes straight into the window, at most once a frame: the moves of one frame become one update.
class GtkTrailSurface final : public TrailSurface {
public:
    // Integer pixels, top-left origin, relative to the surface's frame.
    struct Extent {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
        bool contains(const Extent& other) const;
        Extent united(const Extent& other) const;
        Extent grown(int by) const;
        Extent clippedTo(int frameWidth, int frameHeight) const;
        friend bool operator==(const Extent&, const Extent&) = default;
    };

    GtkTrailSurface(WindowPlacement& placement, const Rect& frame);
    ~GtkTrailSurface() override;
    GtkTrailSurface(const GtkTrailSurface&) = delete;
    GtkTrailSurface& operator=(const GtkTrailSurface&) = delete;

    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override;
    bool isVisible() const override;
    void orderFrontRegardless() override;
    void orderOut() override;
    void display(TrailDrawing drawing) override;

    GtkWidget* widget() const { return window_; }
    // Where the window lies within the frame.
    Extent windowExtent() const { return windowExtent_; }

    // The pixels a drawing may touch (strokes grown by half their width, and antialiasing), top-left origin.
    static Extent extentOf(const TrailDrawing& drawing, double frameHeight);
    // What must be repainted when `before` becomes `after`: where a stroke only grew by points at its end, the
    // new end alone; otherwise everything either drawing touches.
    static Extent changedExtent(const TrailDrawing& before, const TrailDrawing& after, double frameHeight);

private:
    bool composited() const;
    void paint(cairo_t* cr) const;
    // The drawing over a part of the frame, as an image of that part.
    cairo_surface_t* rendered(const Extent& part) const;
    void putChanged(const Extent& changed);
    void putPending();
    void dropPending();
    void placeWindow(const Extent& extent);
    void updateShape();

    WindowPlacement& placement_;
    GtkWidget* window_;
    Rect frame_;
    TrailDrawing drawing_;
    Extent windowExtent_;
    unsigned long compositedHandler_ = 0;
    std::unique_ptr<WindowPixels> pixels_;
    Extent pending_;  // changed since the last update, waiting for the next frame
    unsigned pendingSource_ = 0;
    long long lastPutMicros_ = 0;
};

class GtkTrailSurfaces final : public TrailSurfaces {
public:
    explicit GtkTrailSurfaces(WindowPlacement& placement) : placement_(placement) {}
    std::unique_ptr<TrailSurface> create(const Rect& frame) override {
        return std::make_unique<GtkTrailSurface>(placement_, frame);
    }

private:
    WindowPlacement& placement_;
};

}  // namespace orbel
