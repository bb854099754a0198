#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

namespace orbel {

// Adds a rounded rectangle at the origin to the current path.
void addRoundedRect(cairo_t* cr, double width, double height, double radius);

// The pixels of a rounded card of the given size, as a region.
cairo_region_t* roundedCardRegion(int width, int height, double radius);

// Without a compositor a window's transparent parts show black, so the window is cut to its rounded card;
// with one the window keeps its full shape and the card is drawn translucent.
void shapeToRoundedCardUnlessComposited(GtkWidget* window, int width, int height, double radius);

}  // namespace orbel
