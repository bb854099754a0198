#include "backends/gtk/GdkScreens.h"

#include "backends/gtk/DesktopCoordinates.h"

#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <memory>

namespace orbel {

namespace {

Rect rectFrom(const GdkRectangle& r) { return {double(r.x), double(r.y), double(r.width), double(r.height)}; }

GdkMonitor* primaryMonitor(GdkDisplay* display) {
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    return primary ? primary : gdk_display_get_monitor(display, 0);
}

Rect desktopGeometry(GdkMonitor* monitor) {
    GdkRectangle r;
    gdk_monitor_get_geometry(monitor, &r);
    return rectFrom(r);
}

Screen screenFrom(GdkMonitor* monitor, int index, const Rect& primary) {
    GdkRectangle work;
    gdk_monitor_get_workarea(monitor, &work);
    return Screen{index, globalFromDesktop(desktopGeometry(monitor), primary),
                  globalFromDesktop(rectFrom(work), primary), double(gdk_monitor_get_scale_factor(monitor)), 0};
}

}  // namespace

std::vector<Screen> GdkScreens::screens() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || gdk_display_get_n_monitors(display) == 0) return {};
    GdkMonitor* primary = primaryMonitor(display);
    const Rect primaryRect = desktopGeometry(primary);
    std::vector<Screen> list;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        auto screen = screenFrom(monitor, i, primaryRect);
        if (monitor == primary) {
            list.insert(list.begin(), screen);
        } else {
            list.push_back(screen);
        }
    }
    return list;
}

std::optional<Screen> GdkScreens::mainScreen() const {
    auto list = screens();
    if (list.empty()) return std::nullopt;
    return list.front();
}

Rect GdkScreens::primaryDesktopFrame() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || gdk_display_get_n_monitors(display) == 0) return {};
    return desktopGeometry(primaryMonitor(display));
}

int GdkScreens::primaryScale() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || gdk_display_get_n_monitors(display) == 0) return 1;
    return gdk_monitor_get_scale_factor(primaryMonitor(display));
}

Point GdkScreens::pointerLocation() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || gdk_display_get_n_monitors(display) == 0) return {};
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return globalFromDesktop(Point{double(x), double(y)}, primaryDesktopFrame());
}

namespace {

struct ChangeWatch {
    std::function<void()> handler;
    GdkScreen* screen = nullptr;
    GdkWindow* root = nullptr;
    Atom workArea = 0;
    gulong monitorsChanged = 0;
};

GdkFilterReturn onRootProperty(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* watch = static_cast<ChangeWatch*>(data);
    const XEvent* event = static_cast<XEvent*>(xevent);
    if (event->type == PropertyNotify && event->xproperty.atom == watch->workArea) {
        // GDK reads the work area afresh on each query, so it is up to date by the time the handler asks.
        const auto handler = watch->handler;
        handler();
    }
    return GDK_FILTER_CONTINUE;
}

}  // namespace

Observation GdkScreens::observeChanges(std::function<void()> handler) {
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) return {};
    auto* watch = new ChangeWatch{std::move(handler), screen, gdk_screen_get_root_window(screen), 0, 0};
    watch->monitorsChanged = g_signal_connect_swapped(
        screen, "monitors-changed", G_CALLBACK(+[](gpointer data) {
            const auto changed = static_cast<ChangeWatch*>(data)->handler;
            changed();
        }),
        watch);
    if (GDK_IS_X11_SCREEN(screen)) {
        watch->workArea = gdk_x11_get_xatom_by_name_for_display(gdk_screen_get_display(screen), "_NET_WORKAREA");
        gdk_window_set_events(watch->root, GdkEventMask(gdk_window_get_events(watch->root) | GDK_PROPERTY_CHANGE_MASK));
        gdk_window_add_filter(watch->root, onRootProperty, watch);
    }
    return Observation([watch] {
        g_signal_handler_disconnect(watch->screen, watch->monitorsChanged);
        if (watch->workArea) gdk_window_remove_filter(watch->root, onRootProperty, watch);
        delete watch;
    });
}

}  // namespace orbel
