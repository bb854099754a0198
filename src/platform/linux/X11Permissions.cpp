/*
 * Answers both permission questions from GDK's default display: without one, or with one that is
 * not X11, x11Display() returns null and both come out false.
 */
#include "platform/linux/X11Permissions.h"

#include <gdk/gdkx.h>

namespace orbel {

namespace {

Display* x11Display() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}

}  // namespace

bool X11Permissions::accessibilityTrusted() {
    Display* display = x11Display();
    int opcode = 0, event = 0, error = 0;
    return display && XQueryExtension(display, "RECORD", &opcode, &event, &error);
}

bool X11Permissions::screenCapturePreflight() { return x11Display() != nullptr; }

}  // namespace orbel
