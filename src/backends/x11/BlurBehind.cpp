/*
 * Asks an X11 compositor to blur what lies behind a window by writing the region to a property of
 * that window; support is recognised by a property of the same name on the root window.
 */
#include "backends/x11/BlurBehind.h"

#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace orbel {

namespace {

constexpr const char* kBlurRegion = "_KDE_NET_WM_BLUR_BEHIND_REGION";

}  // namespace

bool BlurBehind::offered(GdkScreen* screen) {
    if (!gdk_screen_is_composited(screen)) return false;
    GdkDisplay* gdk = gdk_screen_get_display(screen);
    if (!GDK_IS_X11_DISPLAY(gdk)) return false;
    Display* display = gdk_x11_display_get_xdisplay(gdk);
    // True looks the name up without creating it; None means nobody has interned it, so the root
    // window cannot carry it.
    const Atom wanted = XInternAtom(display, kBlurRegion, True);
    if (wanted == None) return false;
    int count = 0;
    Atom* properties = XListProperties(display, gdk_x11_window_get_xid(gdk_screen_get_root_window(screen)), &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = properties[i] == wanted;
    if (properties) XFree(properties);
    return found;
}

void BlurBehind::request(GtkWidget* window, const cairo_region_t* region) {
    GdkWindow* native = gtk_widget_get_window(window);
    // A widget not yet realized has no GdkWindow: the request is dropped, not kept for later.
    if (!native || !GDK_IS_X11_WINDOW(native)) return;
    Display* display = GDK_WINDOW_XDISPLAY(native);
    const Atom property = XInternAtom(display, kBlurRegion, False);
    if (!region) {
        XDeleteProperty(display, GDK_WINDOW_XID(native), property);
        return;
    }
    // Xlib takes format 32 data as C longs, even where these have 64 bits. Two rectangles give 8
    // elements; an empty region leaves an empty property, unlike null.
    std::vector<long> rectangles;
    for (int i = 0; i < cairo_region_num_rectangles(region); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        rectangles.insert(rectangles.end(), {r.x, r.y, r.width, r.height});
    }
    XChangeProperty(display, GDK_WINDOW_XID(native), property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(rectangles.data()), int(rectangles.size()));
}

}  // namespace orbel
