/*
 * Moves the X input focus to a window and back. take() stores the previous holder in before_, and
 * giveBack() returns the focus there, provided the window still holds it. Both do nothing while
 * the window is unmapped.
 */
#include "backends/x11/UnmanagedKeyboardFocus.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace orbel {

namespace {

Display* displayOf(GtkWidget* window) { return GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(window)); }

Window xidOf(GtkWidget* window) { return gdk_x11_window_get_xid(gtk_widget_get_window(window)); }

Window focused(Display* display) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

}  // namespace

void UnmanagedKeyboardFocus::take() {
    if (!gtk_widget_get_mapped(window_)) return;
    Display* display = displayOf(window_);
    const Window current = focused(display);
    // A second take() stops here, so before_ is not overwritten with the window itself.
    if (current == xidOf(window_)) return;
    before_ = current;
    GdkDisplay* gdkDisplay = gtk_widget_get_display(window_);
    gdk_x11_display_error_trap_push(gdkDisplay);
    // The server's own time: the map just asked for is done by then, and no earlier focus change outranks it.
    XSetInputFocus(display, xidOf(window_), RevertToParent, CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

void UnmanagedKeyboardFocus::giveBack() {
    if (!gtk_widget_get_mapped(window_)) return;
    Display* display = displayOf(window_);
    // If the focus has meanwhile gone elsewhere, it is left there.
    if (focused(display) != xidOf(window_)) return;
    GdkDisplay* gdkDisplay = gtk_widget_get_display(window_);
    gdk_x11_display_error_trap_push(gdkDisplay);
    // 0 (None) and 1 (PointerRoot) are not windows; both end up as PointerRoot.
    XSetInputFocus(display, before_ > PointerRoot ? before_ : PointerRoot, RevertToPointerRoot, CurrentTime);
    // The earlier holder may be destroyed or hidden by now, which makes the server refuse; the
    // focus then follows the pointer.
    if (gdk_x11_display_error_trap_pop(gdkDisplay)) XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    before_ = 0;
}

}  // namespace orbel
