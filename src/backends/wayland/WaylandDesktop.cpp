#include "backends/wayland/WaylandDesktop.h"

#include <gtk/gtk.h>

#include <vector>

namespace orbel {

namespace {

// The compositor cannot leave a surface out of a copy: ours that would show are unmapped until it is taken.
std::function<void()> hideOurWindows(const std::vector<std::uint64_t>& windowIDs) {
    std::vector<GtkWidget*> hidden;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        GdkWindow* native = gtk_widget_get_window(window);
        if (!native || !gtk_widget_get_mapped(window)) continue;
        for (std::uint64_t id : windowIDs) {
            if (WaylandScreenCapture::windowID(native) != id) continue;
            g_object_ref(window);
            gtk_widget_hide(window);
            hidden.push_back(window);
            break;
        }
    }
    g_list_free(toplevels);
    // The display connection carries the unmaps before the copy request that follows on it.
    gdk_display_flush(gdk_display_get_default());
    return [hidden] {
        for (GtkWidget* window : hidden) {
            gtk_widget_show(window);
            g_object_unref(window);
        }
    };
}

}  // namespace

WaylandDesktop::WaylandDesktop(MainLoop& mainLoop, Application& application)
    : eventMonitors_(application, sway_, placement_), screenCapture_(mainLoop) {
    screenCapture_.setWindowHider(hideOurWindows);
}

}  // namespace orbel
