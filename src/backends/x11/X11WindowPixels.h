#pragma once

#include "backends/gtk/WindowPixels.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _XDisplay Display;
typedef struct _XGC* GC;

namespace orbel {

// One PutImage request into the window's own pixels. GTK's repaint of a window on X11 makes a server pixmap for
// each repaint, clears it, uploads into it through shared memory with a completion event and copies it over: the
// X server then pays for five requests and a round trip where one would do.
class X11WindowPixels final : public WindowPixels {
public:
    explicit X11WindowPixels(GtkWidget* window) : window_(window) {}
    ~X11WindowPixels() override;
    X11WindowPixels(const X11WindowPixels&) = delete;
    X11WindowPixels& operator=(const X11WindowPixels&) = delete;

    bool put(cairo_surface_t* image, int x, int y) override;

private:
    GtkWidget* window_;
    Display* display_ = nullptr;
    GC gc_ = nullptr;
};

}  // namespace orbel
