#pragma once

#include "platform/TrailSurface.h"

#include <memory>

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// An override-redirect popup with an empty input shape (clicks reach whatever is below) and a transparent RGBA
// visual, painted with cairo. Without a compositor the transparent parts would show opaque, so the window's
// bounding shape is then cut down to the painted strokes, which are painted solid.
class GtkTrailSurface final : public TrailSurface {
public:
    explicit GtkTrailSurface(const Rect& frame);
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

private:
    bool composited() const;
    void updateShape();

    GtkWidget* window_;
    Rect frame_;
    TrailDrawing drawing_;
    unsigned long compositedHandler_ = 0;
};

class GtkTrailSurfaces final : public TrailSurfaces {
public:
    std::unique_ptr<TrailSurface> create(const Rect& frame) override {
        return std::make_unique<GtkTrailSurface>(frame);
    }
};

}  // namespace orbel
