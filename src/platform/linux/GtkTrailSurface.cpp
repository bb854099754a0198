/*
 * Shows a trail drawing in a click-through popup window, in one of two ways depending on whether
 * the screen is composited. The drawing and frame are kept in the object; the draw handler paints
 * from them, and updateShape() derives the window's outline from them. Whatever changes one of
 * these inputs (a new frame, a new drawing, a compositor starting or stopping) therefore has to
 * run updateShape() again. Both the painting and the outline use the same opaque rendition when
 * there is no compositor, so they agree.
 */
#include "platform/linux/GtkTrailSurface.h"

#include "platform/linux/CairoTrailPainter.h"
#include "platform/linux/DesktopCoordinates.h"
#include "platform/linux/GdkScreens.h"

#include <gtk/gtk.h>

#include <cmath>

namespace orbel {

namespace {

// Without a compositor nothing blends with what lies below: translucent strokes are painted solid, and the
// translucent fill is left out so that the circled content stays in sight.
TrailDrawing opaqueRendition(const TrailDrawing& drawing) {
    TrailDrawing opaque;
    // Each paint is copied, so the stored drawing keeps its fills and alpha for the time a
    // compositor runs again.
    for (TrailPaint paint : drawing.paints) {
        if (paint.kind == TrailPaint::Kind::fill) continue;
        paint.color.alpha = 1;
        opaque.paints.push_back(std::move(paint));
    }
    return opaque;
}

// The pixels a drawing covers, as a region, rendered without antialiasing.
cairo_region_t* coveredRegion(const TrailDrawing& drawing, const Rect& frame) {
    // Rounded up as in setFrame(), so the mask spans the whole window: a width of 100.2 gives 101
    // pixels.
    const int width = static_cast<int>(std::ceil(frame.width));
    const int height = static_cast<int>(std::ceil(frame.height));
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    paintTrail(cr, drawing, frame.height);
    cairo_destroy(cr);
    // The region is independent of the mask, which can go at once. The caller owns the region and
    // must destroy it.
    cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
    cairo_surface_destroy(mask);
    return region;
}

}  // namespace

GtkTrailSurface::GtkTrailSurface(const Rect& frame) : window_(gtk_window_new(GTK_WINDOW_POPUP)) {
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, "Orbel trail");
    gtk_window_set_accept_focus(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    // Keeps GTK from painting the theme's background, which would cover the transparent parts.
    gtk_widget_set_app_paintable(window_, TRUE);
    GdkScreen* screen = gtk_widget_get_screen(window_);
    // The visual has to be chosen before the window is realized. Where the screen offers no RGBA
    // visual, the default one stays.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window_, rgba);

    // An empty region lets no input in. A null one would mean the opposite: it removes the input
    // shape, and the window would catch clicks again.
    cairo_region_t* nowhere = cairo_region_create();
    gtk_widget_input_shape_combine_region(window_, nowhere);
    cairo_region_destroy(nowhere);

    g_signal_connect(window_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) {
                         auto* self = static_cast<GtkTrailSurface*>(data);
                         if (self->composited()) {
                             paintTrail(cr, self->drawing_, self->frame_.height);
                         } else {
                             paintTrail(cr, opaqueRendition(self->drawing_), self->frame_.height);
                         }
                         return TRUE;
                     }),
                     this);
    // The signal belongs to the screen, which outlives this window, so the handler's id is kept
    // for the destructor to disconnect it.
    compositedHandler_ = g_signal_connect_swapped(
        screen, "composited-changed",
        G_CALLBACK(+[](gpointer data) { static_cast<GtkTrailSurface*>(data)->updateShape(); }), this);
    setFrame(frame);
}

GtkTrailSurface::~GtkTrailSurface() {
    // Must precede the destruction of the window: the screen is looked up through it, and a later
    // signal would otherwise call into a dead object.
    g_signal_handler_disconnect(gtk_widget_get_screen(window_), compositedHandler_);
    gtk_widget_destroy(window_);
}

void GtkTrailSurface::setFrame(const Rect& frame) {
    frame_ = frame;
    // frame_ stays in global coordinates, which frame() returns; the converted rectangle goes to
    // GTK alone.
    const Rect desktop = desktopFromGlobal(frame, GdkScreens::primaryDesktopFrame());
    gtk_window_move(GTK_WINDOW(window_), static_cast<int>(std::lround(desktop.x)),
                    static_cast<int>(std::lround(desktop.y)));
    gtk_window_resize(GTK_WINDOW(window_), static_cast<int>(std::ceil(desktop.width)),
                      static_cast<int>(std::ceil(desktop.height)));
    updateShape();
}

bool GtkTrailSurface::isVisible() const { return gtk_widget_get_visible(window_); }

void GtkTrailSurface::orderFrontRegardless() {
    // Showing comes first because it realizes the widget; before that there may be no GDK window
    // to raise.
    gtk_widget_show(window_);
    gdk_window_raise(gtk_widget_get_window(window_));
}

void GtkTrailSurface::orderOut() { gtk_widget_hide(window_); }

void GtkTrailSurface::display(TrailDrawing drawing) {
    drawing_ = std::move(drawing);
    updateShape();
    gtk_widget_queue_draw(window_);
}

bool GtkTrailSurface::composited() const { return gdk_screen_is_composited(gtk_widget_get_screen(window_)); }

void GtkTrailSurface::updateShape() {
    if (composited()) {
        // Null removes an outline left from a time without a compositor, so that translucent edges
        // are not cut off.
        gtk_widget_shape_combine_region(window_, nullptr);
        return;
    }
    cairo_region_t* covered = coveredRegion(opaqueRendition(drawing_), frame_);
    gtk_widget_shape_combine_region(window_, covered);
    cairo_region_destroy(covered);
}

}  // namespace orbel
