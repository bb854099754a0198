/*
 * Reads the monitors from GDK's default display and turns their frames and work areas into global
 * coordinates, measured from the primary monitor. Nothing is cached: each query asks GDK again, so
 * a caller told of a change reads the new layout by calling again. Without a display or monitor
 * the queries fall back to an empty list, an empty rectangle or a scale of 1. The pointer's
 * position comes from the window placement instead of GDK.
 */
#include "backends/gtk/GdkScreens.h"

#include "backends/gtk/DesktopCoordinates.h"

#include <gdk/gdk.h>

#include <memory>

namespace orbel {

namespace {

Rect rectFrom(const GdkRectangle& r) { return {double(r.x), double(r.y), double(r.width), double(r.height)}; }

// GDK may name no primary, and then monitor 0 takes the role. Callers check first that there is at
// least one monitor.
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
    // Both rectangles are converted with the same primary. A panel 30 high at the bottom of a 900
    // high primary leaves a visible frame that starts at y 30 and is 870 high.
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
            // Only the position in the list changes, not the display number: if monitor 1 of three
            // is the primary, the list holds 1, 0, 2. mainScreen() relies on the primary being in
            // front.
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
    return globalFromDesktop(placement_.pointerLocation(), primaryDesktopFrame());
}

Observation GdkScreens::observeChanges(std::function<void()> handler) {
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) return {};
    struct Watch {
        std::function<void()> handler;
        Observation workArea;
    };
    // The watch lives on the heap because two sources point to it, the GDK signal and the work
    // area observation. The returned observation owns it.
    auto* watch = new Watch{std::move(handler), {}};
    const gulong monitorsChanged = g_signal_connect_swapped(screen, "monitors-changed", G_CALLBACK(+[](gpointer data) {
                                                                // The handler is copied before the call, since it
                                                                // may drop the observation, which deletes the watch
                                                                // along with the function being run.
                                                                const auto changed = static_cast<Watch*>(data)->handler;
                                                                changed();
                                                            }),
                                                            watch);
    watch->workArea = placement_.observeWorkArea([watch] {
        const auto changed = watch->handler;
        changed();
    });
    return Observation([screen, monitorsChanged, watch] {
        // The signal goes first, so that it cannot fire into a deleted watch; deleting the watch
        // then ends the work area observation it holds.
        g_signal_handler_disconnect(screen, monitorsChanged);
        delete watch;
    });
}

}  // namespace orbel
