#include "backends/x11/TrailStacking.h"

#include "backends/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace orbel {

namespace {

constexpr const char* kAboveTrail = "orbel-above-trail";

// The child of the root that holds `window`: its own X window, or the frame a window manager put around it.
Window rootChildOf(Display* display, Window window) {
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

}  // namespace

void TrailStacking::markAboveTrail(GtkWidget* window) {
    g_object_set_data(G_OBJECT(window), kAboveTrail, GINT_TO_POINTER(1));
}

void TrailStacking::raiseBeneathMarked(GtkWidget* trail) {
    GdkWindow* own = gtk_widget_get_window(trail);
    if (!own || !GDK_IS_X11_WINDOW(own)) return;
    Display* display = GDK_WINDOW_XDISPLAY(own);
    const X11ErrorTrap trap(display);  // a marked window may go while we look
    std::vector<Window> marked;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!g_object_get_data(G_OBJECT(window), kAboveTrail) || !gtk_widget_get_mapped(window)) continue;
        if (const Window child = rootChildOf(display, GDK_WINDOW_XID(gtk_widget_get_window(window)))) {
            marked.push_back(child);
        }
    }
    g_list_free(windows);
    const Window xid = GDK_WINDOW_XID(own);
    XRaiseWindow(display, xid);
    if (!marked.empty()) {
        // The root's children come bottom first: the first marked one met is the lowest.
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            const auto lowest = std::find_first_of(children, children + count, marked.begin(), marked.end());
            if (lowest != children + count) {
                XWindowChanges changes{};
                changes.sibling = *lowest;
                changes.stack_mode = Below;
                XConfigureWindow(display, xid, CWSibling | CWStackMode, &changes);
            }
            if (children) XFree(children);
        }
    }
    XFlush(display);
}

}  // namespace orbel
