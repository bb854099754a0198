/*
 * Builds the rounded card outline as a Cairo path, fills it into a one-bit mask to get a pixel
 * region, and cuts a window to that region when the screen has no compositor.
 */
#include "backends/gtk/RoundedWindowShape.h"

namespace orbel {

void addRoundedRect(cairo_t* cr, double width, double height, double radius) {
    // Starts a fresh sub-path, so the first arc is not joined by a line to a point already in the
    // path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, width - radius, radius, radius, -G_PI / 2, 0);
    cairo_arc(cr, width - radius, height - radius, radius, 0, G_PI / 2);
    cairo_arc(cr, radius, height - radius, radius, G_PI / 2, G_PI);
    cairo_arc(cr, radius, radius, radius, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
}

cairo_region_t* roundedCardRegion(int width, int height, double radius) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    cairo_t* cr = cairo_create(mask);
    addRoundedRect(cr, width, height, radius);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
    cairo_surface_destroy(mask);
    return region;
}

void shapeToRoundedCardUnlessComposited(GtkWidget* window, int width, int height, double radius) {
    if (gdk_screen_is_composited(gtk_widget_get_screen(window))) {
        // A null region removes a shape set earlier, when no compositor was running.
        gtk_widget_shape_combine_region(window, nullptr);
        return;
    }
    cairo_region_t* region = roundedCardRegion(width, height, radius);
    gtk_widget_shape_combine_region(window, region);
    cairo_region_destroy(region);
}

}  // namespace orbel
