#include "backends/wayland/LayerShellPlacement.h"

#include "backends/wayland/WaylandDesktop.h"

#include <gtk-layer-shell.h>

#include <cmath>

namespace orbel {

namespace {

constexpr const char* kOriginKey = "orbel-desktop-origin";
constexpr const char* kKindKey = "orbel-panel-kind";
constexpr const char* kOverlayKey = "orbel-overlay";
constexpr const char* kAwaitingFrameKey = "orbel-awaiting-first-frame";

bool isLayer(GtkWidget* window) { return gtk_layer_is_layer_window(GTK_WINDOW(window)); }

std::optional<PanelKind> kindOf(GtkWidget* window) {
    const int stored = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), kKindKey));
    if (stored == 0) return std::nullopt;
    return static_cast<PanelKind>(stored - 1);
}

void remember(GtkWidget* window, Point origin) {
    g_object_set_data_full(G_OBJECT(window), kOriginKey, new Point(origin),
                           +[](gpointer point) { delete static_cast<Point*>(point); });
}

Point remembered(GtkWidget* window) {
    const auto* origin = static_cast<const Point*>(g_object_get_data(G_OBJECT(window), kOriginKey));
    return origin ? *origin : Point{};
}

// What a panel one types in asks for: on demand where the compositor offers it, else the keyboard while shown.
GtkLayerShellKeyboardMode typingMode() {
    return gtk_layer_get_protocol_version() >= 4 ? GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND
                                                 : GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE;
}

void anchorTopLeft(GtkWindow* window) {
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
    // Margins count from the output's corner, whatever panels there are.
    gtk_layer_set_exclusive_zone(window, -1);
}

GdkRectangle geometryOf(GdkMonitor* monitor) {
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    return geometry;
}

// The island takes the keyboard only while the user turns to it; the others keep what their kind asks for.
class LayerKeyboardFocus final : public KeyboardFocus {
public:
    explicit LayerKeyboardFocus(GtkWidget* window) : window_(window) {}

    void take() override {
        if (!isLayer(window_)) return;
        if (gtk_layer_get_keyboard_mode(GTK_WINDOW(window_)) == GTK_LAYER_SHELL_KEYBOARD_MODE_NONE)
            gtk_layer_set_keyboard_mode(GTK_WINDOW(window_), typingMode());
    }
    void giveBack() override {
        if (isLayer(window_) && kindOf(window_) == PanelKind::island)
            gtk_layer_set_keyboard_mode(GTK_WINDOW(window_), GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    }

private:
    GtkWidget* window_;
};

constexpr int kOverlayRank = 4;

// All our surfaces share the overlay layer, stacked as the window levels order them: the trail beneath the HUD,
// the ask panel and the island, and the gesture's overlays, which must see the pointer first, above them all.
int rankInLayer(GtkWidget* window) {
    if (g_object_get_data(G_OBJECT(window), kOverlayKey)) return kOverlayRank;
    const auto kind = kindOf(window);
    if (!kind) return -1;
    switch (*kind) {
        case PanelKind::trail: return 0;
        case PanelKind::hud: return 1;
        case PanelKind::askPanel: return 2;
        case PanelKind::island: return 3;
        case PanelKind::onboarding: break;
    }
    return -1;
}

}  // namespace

LayerShellPlacement::LayerShellPlacement()
    : stacking_(g_getenv("SWAYSOCK")           ? Stacking::newestBeneath
                : WaylandDesktop::isKdeSession() ? Stacking::newestOnTop
                                                 : Stacking::unknown) {}

bool LayerShellPlacement::supported() { return gtk_layer_is_supported(); }

// A window whose first frame has gone, waiting for the next of ours to be mapped after it.
struct LayerShellPlacement::FramedWindow {
    LayerShellPlacement* placement;
    GtkWidget* window;

    static gboolean restack(gpointer data) {
        const auto* framed = static_cast<const FramedWindow*>(data);
        if (gtk_widget_get_mapped(framed->window)) framed->placement->keepLayerOrder(framed->window);
        return G_SOURCE_REMOVE;
    }
    static void release(gpointer data) {
        const auto* framed = static_cast<const FramedWindow*>(data);
        g_object_unref(framed->window);
        delete framed;
    }
};

// Connected before any draw handler of the window's own, which may end the signal's emission.
void LayerShellPlacement::connectOrder(GtkWidget* window) {
    g_signal_connect_after(window, "map", G_CALLBACK(+[](GtkWidget* mapped, gpointer self) {
                               auto* placement = static_cast<LayerShellPlacement*>(self);
                               if (placement->stacking_ == Stacking::newestBeneath) placement->keepLayerOrder(mapped);
                               if (placement->stacking_ == Stacking::newestOnTop)
                                   g_object_set_data(G_OBJECT(mapped), kAwaitingFrameKey, GINT_TO_POINTER(1));
                           }),
                           this);
    // KWin stacks a surface when its first frame arrives: the next is mapped once this one's frame has gone, after
    // the painting that sends it.
    g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget* drawn, cairo_t*, gpointer self) {
                         if (!g_object_steal_data(G_OBJECT(drawn), kAwaitingFrameKey)) return FALSE;
                         g_idle_add_full(G_PRIORITY_DEFAULT, &FramedWindow::restack,
                                         new FramedWindow{static_cast<LayerShellPlacement*>(self),
                                                          GTK_WIDGET(g_object_ref(drawn))},
                                         &FramedWindow::release);
                         return FALSE;
                     }),
                     this);
}

// A compositor stacks a surface that is mapped either beneath the others of its layer (sway) or above them (KWin):
// the next of ours on the far side of it is mapped anew after it, and that one's own map does the same for the
// next. On KWin the gesture's overlays come last, and only when they hold no input: mapped anew they would lose
// the pointer and the keyboard in the middle of a loop.
void LayerShellPlacement::keepLayerOrder(GtkWidget* mapped) {
    const bool onTop = stacking_ == Stacking::newestOnTop;
    const int rank = rankInLayer(mapped);
    const auto beyond = [onTop](int a, int b) { return onTop ? a > b : a < b; };
    GtkWidget* next = nullptr;
    int nextRank = -1;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        auto* other = GTK_WIDGET(item->data);
        const int otherRank = rankInLayer(other);
        if (other == mapped || otherRank < 0 || (onTop && otherRank == kOverlayRank) || !beyond(otherRank, rank) ||
            !gtk_widget_get_mapped(other) || !isLayer(other) || (next && !beyond(nextRank, otherRank))) {
            continue;
        }
        next = other;
        nextRank = otherRank;
    }
    g_list_free(toplevels);
    if (next) {
        gtk_widget_unmap(next);
        gtk_widget_map(next);
    } else if (onTop && rank > 0 && rank < kOverlayRank && panelsRestacked_) {
        // A panel now lies over the overlays, and would take the pointer from a gesture drawn across it.
        panelsRestacked_();
    }
}

GtkWidget* LayerShellPlacement::createWindow(PanelKind kind) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_set_data(G_OBJECT(widget), kKindKey, GINT_TO_POINTER(static_cast<int>(kind) + 1));
    if (kind == PanelKind::onboarding || !supported()) return widget;
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_layer_init_for_window(window);
    switch (kind) {
        case PanelKind::askPanel:
            gtk_layer_set_namespace(window, "orbel-ask");
            gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
            anchorTopLeft(window);
            gtk_layer_set_keyboard_mode(window, typingMode());
            break;
        case PanelKind::hud:
            gtk_layer_set_namespace(window, "orbel-hud");
            gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
            anchorTopLeft(window);
            // Escape and the page's fields want keys, but a HUD left open must not hold the keyboard.
            if (gtk_layer_get_protocol_version() >= 4)
                gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
            break;
        case PanelKind::island:
            gtk_layer_set_namespace(window, "orbel-island");
            gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
            gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
            // Zero: the compositor moves it below the panels that claim the edge.
            gtk_layer_set_exclusive_zone(window, 0);
            break;
        case PanelKind::trail:
            gtk_layer_set_namespace(window, "orbel-trail");
            gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
            anchorTopLeft(window);
            break;
        case PanelKind::onboarding: break;
    }
    connectOrder(widget);
    return widget;
}

GtkWidget* LayerShellPlacement::createOverlay(GdkMonitor* monitor) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_set_title(window, "Orbel gesture");
    g_object_set_data(G_OBJECT(widget), kOverlayKey, GINT_TO_POINTER(1));
    gtk_layer_init_for_window(window);
    gtk_layer_set_namespace(window, "orbel-gesture");
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
    gtk_layer_set_monitor(window, monitor);
    for (auto edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT, GTK_LAYER_SHELL_EDGE_TOP,
                      GTK_LAYER_SHELL_EDGE_BOTTOM})
        gtk_layer_set_anchor(window, edge, TRUE);
    gtk_layer_set_exclusive_zone(window, -1);
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    const GdkRectangle geometry = geometryOf(monitor);
    remember(widget, {double(geometry.x), double(geometry.y)});
    connectOrder(widget);
    return widget;
}

void LayerShellPlacement::move(GtkWidget* window, Point desktopOrigin) {
    remember(window, desktopOrigin);
    if (!isLayer(window)) {
        gtk_window_move(GTK_WINDOW(window), int(std::lround(desktopOrigin.x)), int(std::lround(desktopOrigin.y)));
        return;
    }
    const int x = int(std::lround(desktopOrigin.x)), y = int(std::lround(desktopOrigin.y));
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(gtk_widget_get_display(window), x, y);
    if (!monitor) return;
    const GdkRectangle output = geometryOf(monitor);
    gtk_layer_set_monitor(GTK_WINDOW(window), monitor);
    gtk_layer_set_margin(GTK_WINDOW(window), GTK_LAYER_SHELL_EDGE_TOP, y - output.y);
    if (kindOf(window) != PanelKind::island)
        gtk_layer_set_margin(GTK_WINDOW(window), GTK_LAYER_SHELL_EDGE_LEFT, x - output.x);
}

Point LayerShellPlacement::origin(GtkWidget* window) const { return remembered(window); }

std::optional<Rect> LayerShellPlacement::paintedFrame(GtkWidget* window) const {
    if (g_object_get_data(G_OBJECT(window), kOverlayKey)) return Rect{};
    if (!isLayer(window) || !g_object_get_data(G_OBJECT(window), kOriginKey)) return std::nullopt;
    const Point at = remembered(window);
    return Rect{at.x, at.y, double(gtk_widget_get_allocated_width(window)),
                double(gtk_widget_get_allocated_height(window))};
}

// GDK knows no surface's place on a Wayland desktop: its root coordinates are the surface's own.
Point LayerShellPlacement::pointerOnDesktop(GtkWidget* window, const GdkEvent* event) const {
    double x = 0, y = 0;
    gdk_event_get_root_coords(event, &x, &y);
    const Point at = remembered(window);
    return {at.x + x, at.y + y};
}

// Only over one of our own surfaces can a Wayland client see the pointer; elsewhere it is where it was last seen.
Point LayerShellPlacement::pointerLocation() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return lastPointer_;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    double x = 0, y = 0;
    GdkWindow* under = pointer ? gdk_device_get_window_at_position_double(pointer, &x, &y) : nullptr;
    if (!under) return lastPointer_;
    int left = 0, top = 0;
    gdk_window_get_root_coords(under, 0, 0, &left, &top);
    gpointer owner = nullptr;
    gdk_window_get_user_data(gdk_window_get_toplevel(under), &owner);
    if (!owner || !GTK_IS_WINDOW(owner)) return lastPointer_;
    const Point at = remembered(GTK_WIDGET(owner));
    lastPointer_ = {at.x + left + x, at.y + top + y};
    return lastPointer_;
}

// A layer surface stands above every window of its output: there is nothing to raise it over.
void LayerShellPlacement::raise(GtkWidget* window) {
    if (!isLayer(window) && gtk_widget_get_window(window)) gdk_window_raise(gtk_widget_get_window(window));
}

void LayerShellPlacement::activate(GtkWidget* window) { gtk_window_present(GTK_WINDOW(window)); }

// Ordinary Wayland windows cannot ask to stay above; layer surfaces always do.
void LayerShellPlacement::setKeptAbove(GtkWidget* window, bool above) {
    if (!isLayer(window)) gtk_window_set_keep_above(GTK_WINDOW(window), above);
}

Observation LayerShellPlacement::stayOnTop(GtkWidget*) { return {}; }

std::unique_ptr<KeyboardFocus> LayerShellPlacement::keyboardFocus(GtkWidget* window) {
    return std::make_unique<LayerKeyboardFocus>(window);
}

// No blur protocol is offered by the compositors this places windows on.
bool LayerShellPlacement::blurOffered(GdkScreen*) const { return false; }

void LayerShellPlacement::requestBlur(GtkWidget*, const cairo_region_t*) {}

// The work area GDK reports on Wayland is always the whole output; the compositor keeps the island clear of panels.
Observation LayerShellPlacement::observeWorkArea(std::function<void()>) { return {}; }

}  // namespace orbel
