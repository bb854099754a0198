#pragma once

#include "platform/Color.h"

#include <cairo.h>
#include <gtk/gtk.h>

namespace orbel {

// The desktop's symbolic icon for one of the texts' symbol names ("checkmark", "gearshape.fill", "arrow.right",
// "checkmark.circle.fill"); null for a name it does not know.
const char* symbolicIconFor(const char* symbolName);

// An image of the symbol at `size` pixels in the theme's foreground colour.
GtkWidget* symbolImage(const char* symbolName, int size);

// Paints the symbol in `color`, its top-left corner at (x, y); nothing when the theme lacks it.
void paintSymbol(cairo_t* cr, GtkWidget* widget, const char* symbolName, int size, const Color& color, double x,
                 double y);

}  // namespace orbel
