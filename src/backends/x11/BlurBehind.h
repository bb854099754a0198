#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

namespace orbel {

// A blur of what lies behind a translucent window, where the desktop's compositor offers one. The X11 convention
// (KWin's, also read by other compositors) is a property on the root window announcing it, and the region to blur
// as a property on the window.
class BlurBehind {
public:
    static bool offered(GdkScreen* screen);
    // Asks for `region` (window coordinates) to be blurred, or for no blur when it is null.
    static void request(GtkWidget* window, const cairo_region_t* region);
};

}  // namespace orbel
