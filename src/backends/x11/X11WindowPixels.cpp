#include "backends/x11/X11WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <bit>

namespace orbel {

X11WindowPixels::~X11WindowPixels() {
    if (gc_) XFreeGC(display_, gc_);
}

bool X11WindowPixels::put(cairo_surface_t* image, int x, int y) {
    GdkWindow* window = gtk_widget_get_window(window_);
    if (!window || !GDK_IS_X11_WINDOW(window) || !gdk_window_is_viewable(window)) return false;
    // ARGB32 pixels are what a 32-bit visual takes as they are, and a 24-bit one without their alpha byte.
    const int depth = gdk_visual_get_depth(gdk_window_get_visual(window));
    if (depth != 32 && depth != 24) return false;
    if (!gc_) {
        display_ = GDK_WINDOW_XDISPLAY(window);
        gc_ = XCreateGC(display_, GDK_WINDOW_XID(window), 0, nullptr);
    }
    cairo_surface_flush(image);
    XImage picture{};
    picture.width = cairo_image_surface_get_width(image);
    picture.height = cairo_image_surface_get_height(image);
    picture.format = ZPixmap;
    picture.data = reinterpret_cast<char*>(cairo_image_surface_get_data(image));
    picture.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    picture.bitmap_unit = 32;
    picture.bitmap_bit_order = picture.byte_order;
    picture.bitmap_pad = 32;
    picture.depth = depth;
    picture.bytes_per_line = cairo_image_surface_get_stride(image);
    picture.bits_per_pixel = 32;
    picture.red_mask = 0xFF0000;
    picture.green_mask = 0xFF00;
    picture.blue_mask = 0xFF;
    if (!XInitImage(&picture)) return false;
    XPutImage(display_, GDK_WINDOW_XID(window), gc_, &picture, 0, 0, x, y, unsigned(picture.width),
              unsigned(picture.height));
    // Out now: the move is to show at once, not when GDK next flushes.
    XFlush(display_);
    return true;
}

}  // namespace orbel
