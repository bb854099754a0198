#pragma once

#include "backends/gtk/WindowPlacement.h"
#include "platform/Geometry.h"

#include <gtk/gtk.h>

namespace orbel {

// Where a fixed-size toplevel stands, in global coordinates, and its moves there with ease-out timing. Moves the
// window manager or the user make are followed.
class WindowFrameAnimation {
public:
    WindowFrameAnimation(GtkWidget* window, WindowPlacement& placement);
    ~WindowFrameAnimation();
    WindowFrameAnimation(const WindowFrameAnimation&) = delete;
    WindowFrameAnimation& operator=(const WindowFrameAnimation&) = delete;

    Rect frame() const { return frame_; }
    // Takes the target's size too, which the caller gives the window; moves at once.
    void setFrame(Rect frame);
    // Moves at once when `seconds` is not above 0.
    void animateTo(Rect target, double seconds);
    void stop();

    // CSS ease-out, cubic-bezier(0, 0, 0.58, 1): progress after a share t of the time.
    static double easeOut(double t);

private:
    void place(Point origin);
    static gboolean onTick(gpointer self);
    static gboolean onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);

    GtkWidget* window_;
    WindowPlacement& placement_;
    Rect frame_;
    Point from_, to_;
    gint64 start_ = 0;
    double seconds_ = 0;
    guint timer_ = 0;
    bool placing_ = false;
};

}  // namespace orbel
