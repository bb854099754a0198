/*
 * Answers both permission questions by trying the server: a RECORD version query, and a read of
 * one root pixel.
 */
#include "backends/x11/X11Permissions.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>
#include <gdk/gdkx.h>

namespace orbel {

bool X11Permissions::accessibilityTrusted() {
    Display* display = session_.display();
    if (!display) return false;
    int major = 0, minor = 0;
    return XRecordQueryVersion(display, &major, &minor) != 0;
}

bool X11Permissions::screenCapturePreflight() {
    Display* display = session_.display();
    if (!display) return false;
    GdkDisplay* gdk = gdk_display_get_default();
    // An X error during the read would otherwise reach GDK's handler, which ends the process; here
    // it becomes a refusal.
    gdk_x11_display_error_trap_push(gdk);
    XImage* pixel = XGetImage(display, session_.rootWindow(), 0, 0, 1, 1, AllPlanes, ZPixmap);
    const bool failed = gdk_x11_display_error_trap_pop(gdk) != 0;
    if (pixel) XDestroyImage(pixel);
    return pixel && !failed;
}

}  // namespace orbel
