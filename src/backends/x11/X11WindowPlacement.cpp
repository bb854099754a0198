#include "backends/x11/X11WindowPlacement.h"

#include "backends/x11/BlurBehind.h"
#include "backends/x11/TrailStacking.h"
#include "backends/x11/UnmanagedKeyboardFocus.h"
#include "backends/x11/X11WindowPixels.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <cmath>

namespace orbel {

namespace {

// The trail lies beneath the HUD and the island, which mark themselves when they are made.
constexpr const char* kTrailKey = "orbel-trail";

// Another top-level was mapped or restacked: the window goes back on top. Windows of this process (tooltips, the
// trail) are left alone.
GdkFilterReturn raiseOverOthers(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* window = static_cast<GtkWidget*>(data);
    const XEvent* event = static_cast<XEvent*>(xevent);
    Window subject = 0;
    if (event->type == ConfigureNotify) subject = event->xconfigure.window;
    if (event->type == MapNotify) subject = event->xmap.window;
    if (!subject || !gtk_widget_get_mapped(window)) return GDK_FILTER_CONTINUE;
    GdkWindow* ours = gtk_widget_get_window(window);
    if (subject == gdk_x11_window_get_xid(ours)) return GDK_FILTER_CONTINUE;
    if (gdk_x11_window_lookup_for_display(gdk_window_get_display(ours), subject)) return GDK_FILTER_CONTINUE;
    gdk_window_raise(ours);
    return GDK_FILTER_CONTINUE;
}

struct WorkAreaWatch {
    std::function<void()> handler;
    Atom workArea = 0;
};

GdkFilterReturn onRootProperty(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* watch = static_cast<WorkAreaWatch*>(data);
    const XEvent* event = static_cast<XEvent*>(xevent);
    if (event->type == PropertyNotify && event->xproperty.atom == watch->workArea) {
        // GDK reads the work area afresh on each query, so it is up to date by the time the handler asks.
        const auto handler = watch->handler;
        handler();
    }
    return GDK_FILTER_CONTINUE;
}

void listenOnRoot(GdkWindow* root, GdkEventMask mask) {
    gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | mask));
}

}  // namespace

GtkWidget* X11WindowPlacement::createWindow(PanelKind kind) {
    switch (kind) {
        case PanelKind::askPanel: {
            // A toplevel for GTK's focus handling, unmanaged from the moment it exists on the server.
            GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            g_signal_connect_after(window, "realize", G_CALLBACK(+[](GtkWidget* realized, gpointer) {
                                       gdk_window_set_override_redirect(gtk_widget_get_window(realized), TRUE);
                                   }),
                                   nullptr);
            return window;
        }
        case PanelKind::hud: {
            GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
            gtk_window_stick(GTK_WINDOW(window));
            gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
            gtk_window_set_skip_pager_hint(GTK_WINDOW(window), TRUE);
            gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
            TrailStacking::markAboveTrail(window);
            return window;
        }
        case PanelKind::onboarding: {
            GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            gtk_window_stick(GTK_WINDOW(window));
            // Window managers keep an application's utility panels (the HUD) above its normal windows, however
            // these are raised; as a dialog of the application this window is stacked among them and comes to the
            // front.
            gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
            return window;
        }
        case PanelKind::island: {
            GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
            TrailStacking::markAboveTrail(window);
            return window;
        }
        case PanelKind::trail: {
            GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
            g_object_set_data(G_OBJECT(window), kTrailKey, GINT_TO_POINTER(1));
            return window;
        }
    }
    return nullptr;
}

void X11WindowPlacement::move(GtkWidget* window, Point desktopOrigin) {
    gtk_window_move(GTK_WINDOW(window), int(std::lround(desktopOrigin.x)), int(std::lround(desktopOrigin.y)));
}

void X11WindowPlacement::moveResize(GtkWidget* window, Point desktopOrigin, int width, int height) {
    // GTK moves a shown window at once and resizes it at its next layout: two configurations, and so two repaints
    // of the window by us and by a compositor. One request does both; GTK's own then change nothing.
    if (gtk_widget_get_mapped(window)) {
        gdk_window_move_resize(gtk_widget_get_window(window), int(std::lround(desktopOrigin.x)),
                               int(std::lround(desktopOrigin.y)), width, height);
    }
    WindowPlacement::moveResize(window, desktopOrigin, width, height);
}

Point X11WindowPlacement::origin(GtkWidget* window) const {
    int left = 0, top = 0;
    gtk_window_get_position(GTK_WINDOW(window), &left, &top);
    return {double(left), double(top)};
}

Point X11WindowPlacement::pointerOnDesktop(GtkWidget*, const GdkEvent* event) const {
    double x = 0, y = 0;
    gdk_event_get_root_coords(event, &x, &y);
    return {x, y};
}

Point X11WindowPlacement::pointerLocation() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || gdk_display_get_n_monitors(display) == 0) return {};
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return {double(x), double(y)};
}

void X11WindowPlacement::raise(GtkWidget* window) {
    if (g_object_get_data(G_OBJECT(window), kTrailKey)) {
        TrailStacking::raiseBeneathMarked(window);
        return;
    }
    gdk_window_raise(gtk_widget_get_window(window));
}

void X11WindowPlacement::activate(GtkWidget* window) {
    // The server's time: a window manager refuses focus to a request that looks older than the user's last input.
    GdkWindow* native = gtk_widget_get_window(window);
    const guint32 time = native && GDK_IS_X11_WINDOW(native) ? gdk_x11_get_server_time(native) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(GTK_WINDOW(window), time);
}

void X11WindowPlacement::setKeptAbove(GtkWidget* window, bool above) {
    gtk_window_set_keep_above(GTK_WINDOW(window), above);
}

Observation X11WindowPlacement::stayOnTop(GtkWidget* window) {
    GdkWindow* root = gdk_screen_get_root_window(gtk_widget_get_screen(window));
    listenOnRoot(root, GDK_SUBSTRUCTURE_MASK);
    gdk_window_add_filter(root, raiseOverOthers, window);
    return Observation([root, window] { gdk_window_remove_filter(root, raiseOverOthers, window); });
}

std::unique_ptr<KeyboardFocus> X11WindowPlacement::keyboardFocus(GtkWidget* window) {
    return std::make_unique<UnmanagedKeyboardFocus>(window);
}

std::unique_ptr<WindowPixels> X11WindowPlacement::pixels(GtkWidget* window) {
    return std::make_unique<X11WindowPixels>(window);
}

bool X11WindowPlacement::blurOffered(GdkScreen* screen) const { return BlurBehind::offered(screen); }

void X11WindowPlacement::requestBlur(GtkWidget* window, const cairo_region_t* region) {
    BlurBehind::request(window, region);
}

Observation X11WindowPlacement::observeWorkArea(std::function<void()> handler) {
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen || !GDK_IS_X11_SCREEN(screen)) return {};
    GdkWindow* root = gdk_screen_get_root_window(screen);
    auto* watch = new WorkAreaWatch{std::move(handler),
                                    gdk_x11_get_xatom_by_name_for_display(gdk_screen_get_display(screen),
                                                                          "_NET_WORKAREA")};
    listenOnRoot(root, GDK_PROPERTY_CHANGE_MASK);
    gdk_window_add_filter(root, onRootProperty, watch);
    return Observation([root, watch] {
        gdk_window_remove_filter(root, onRootProperty, watch);
        delete watch;
    });
}

}  // namespace orbel
