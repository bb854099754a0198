/*
 * Translates GDK's monitors and pointer position into the program's global coordinates. Every
 * conversion is made against the primary monitor's rectangle, which is read anew on each call, so
 * changes to the monitors need no cache to be cleared. Without a display or a monitor the answers
 * are empty or zero.
 */
#include "platform/linux/GdkScreens.h"

#include "platform/linux/DesktopCoordinates.h"

#include <gdk/gdk.h>

namespace orbel {

namespace {

Rect rectFrom(const GdkRectangle& r) { return {double(r.x), double(r.y), double(r.width), double(r.height)}; }

GdkMonitor* primaryMonitor(GdkDisplay* display) {
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // GDK may name no primary monitor; the first one then stands in. Callers check beforehand that
    // there is at least one.
    return primary ? primary : gdk_display_get_monitor(display, 0);
}

Rect desktopGeometry(GdkMonitor* monitor) {
    GdkRectangle r;
    gdk_monitor_get_geometry(monitor, &r);
    return rectFrom(r);
}

// The index is kept as the display number, whatever place the screen later takes in the list.
Screen screenFrom(GdkMonitor* monitor, int index, const Rect& primary) {
    GdkRectangle work;
    gdk_monitor_get_workarea(monitor, &work);
    return Screen{index, globalFromDesktop(desktopGeometry(monitor), primary),
                  globalFromDesktop(rectFrom(work), primary), double(gdk_monitor_get_scale_factor(monitor)), 0};
}

}  // namespace

Rect primaryMonitorDesktopRect() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || gdk_display_get_n_monitors(display) == 0) return {};
    return desktopGeometry(primaryMonitor(display));
}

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
            // With three monitors and the primary at index 2, the list reads 2, 0, 1.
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
    // screens() puts the primary monitor first, so the front is the main screen.
    return list.front();
}

Point GdkScreens::pointerLocation() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || gdk_display_get_n_monitors(display) == 0) return {};
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // GDK gives the pointer in desktop terms, so it goes through the same conversion as the
    // monitor frames.
    return globalFromDesktop(Point{double(x), double(y)}, primaryMonitorDesktopRect());
}

}  // namespace orbel
