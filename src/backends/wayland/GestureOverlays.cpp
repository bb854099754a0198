#include "backends/wayland/GestureOverlays.h"

#include "backends/gtk/GdkKeys.h"

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell.h>
#include <wayland-client.h>

#include <utility>

namespace orbel {

namespace {

// A copy that the compositor never answers must not keep the desktop's input.
constexpr guint kLingerLimitMs = 500;

constexpr const char* kFrozenKey = "orbel-overlay-frozen";

constexpr GdkEventMask kOverlayEvents = static_cast<GdkEventMask>(
    GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK | GDK_ENTER_NOTIFY_MASK);

bool isAlt(guint keyval) { return keyval == GDK_KEY_Alt_L || keyval == GDK_KEY_Alt_R || keyval == GDK_KEY_Meta_L; }

// GTK sends a surface's new input region and keyboard mode only with the next frame it paints, which waits for the
// compositor's frame callback and repaints the whole output: the overlay's state is committed at once instead.
void commitNow(GtkWidget* overlay, bool takesPointer) {
    GdkWindow* window = gtk_widget_get_window(overlay);
    wl_surface* surface = window ? gdk_wayland_window_get_wl_surface(window) : nullptr;
    if (!surface) return;
    GdkDisplay* display = gdk_window_get_display(window);
    if (takesPointer) {
        wl_surface_set_input_region(surface, nullptr);
    } else {
        wl_region* nowhere = wl_compositor_create_region(gdk_wayland_display_get_wl_compositor(display));
        wl_surface_set_input_region(surface, nowhere);
        wl_region_destroy(nowhere);
    }
    wl_surface_commit(surface);
    wl_display_flush(gdk_wayland_display_get_wl_display(display));
}

}  // namespace

GestureOverlays::GestureOverlays(LayerShellPlacement& placement, std::function<void(const InputEvent&)> deliver,
                                 AfterCopies afterCopies)
    : placement_(placement), deliver_(std::move(deliver)), afterCopies_(std::move(afterCopies)) {
    placement_.onPanelsRestacked([this] { rise(); });
}

GestureOverlays::~GestureOverlays() {
    placement_.onPanelsRestacked(nullptr);
    hide();
}

void GestureOverlays::show() {
    if (shown()) return;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GtkWidget* overlay = placement_.createOverlay(gdk_display_get_monitor(display, i));
        gtk_widget_set_app_paintable(overlay, TRUE);
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(overlay)))
            gtk_widget_set_visual(overlay, rgba);
        gtk_widget_add_events(overlay, kOverlayEvents);
        g_signal_connect(overlay, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer) {
                             cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                             cairo_set_source_rgba(cr, 0, 0, 0, 0);
                             cairo_paint(cr);
                             // Clear it stays: a repaint would only send the whole output's pixels again, and the
                             // compositor would redraw the whole output.
                             gdk_window_freeze_updates(gtk_widget_get_window(widget));
                             g_object_set_data(G_OBJECT(widget), kFrozenKey, GINT_TO_POINTER(1));
                             return TRUE;
                         }),
                         nullptr);
        g_signal_connect(overlay, "motion-notify-event", G_CALLBACK(onMotion), this);
        g_signal_connect(overlay, "key-press-event", G_CALLBACK(onKey), this);
        g_signal_connect(overlay, "button-press-event", G_CALLBACK(onButton), this);
        g_signal_connect_swapped(overlay, "enter-notify-event", G_CALLBACK(+[](gpointer self) {
                                     static_cast<GestureOverlays*>(self)->pointerArrived();
                                     return FALSE;
                                 }),
                                 this);
        g_signal_connect(overlay, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                             auto* overlays = static_cast<GestureOverlays*>(self);
                             overlays->keyboardFocused_ = overlays->keyboardTaken_;
                             return FALSE;
                         }),
                         this);
        gtk_widget_realize(overlay);
        // Merged motions would leave gaps in the loop.
        gdk_window_set_event_compression(gtk_widget_get_window(overlay), FALSE);
        gtk_widget_show(overlay);
        // After the map: an empty input region set before it is lost.
        setIdle(overlay, true);
        overlays_.push_back(overlay);
    }
    keymapHandler_ = g_signal_connect(gdk_keymap_get_for_display(display), "state-changed", G_CALLBACK(onModifiers), this);
    // An output coming or going gets its overlay anew.
    monitorsHandler_ = g_signal_connect_swapped(gdk_screen_get_default(), "monitors-changed",
                                                G_CALLBACK(+[](gpointer self) {
                                                    auto* overlays = static_cast<GestureOverlays*>(self);
                                                    overlays->hide();
                                                    overlays->show();
                                                }),
                                                this);
}

void GestureOverlays::hide() {
    if (!shown()) return;
    riseWhenIdle_ = false;
    if (holding_) end(0);
    if (lingering_) letGo();
    GdkDisplay* display = gdk_display_get_default();
    g_signal_handler_disconnect(gdk_keymap_get_for_display(display), keymapHandler_);
    g_signal_handler_disconnect(gdk_screen_get_default(), monitorsHandler_);
    for (GtkWidget* overlay : overlays_) gtk_widget_destroy(overlay);
    overlays_.clear();
}

void GestureOverlays::setIdle(GtkWidget* overlay, bool idle) {
    // GDK keeps the region too, for the frames it commits later.
    if (idle) {
        cairo_region_t* nowhere = cairo_region_create();
        gtk_widget_input_shape_combine_region(overlay, nowhere);
        cairo_region_destroy(nowhere);
    } else {
        gtk_widget_input_shape_combine_region(overlay, nullptr);
    }
    commitNow(overlay, !idle);
}

void GestureOverlays::begin(std::function<void()> started) {
    if (holding_) return;
    if (lingering_) letGo();
    holding_ = true;
    started_ = std::move(started);
    keyboardTaken_ = keyboardFocused_ = false;
    for (GtkWidget* overlay : overlays_) setIdle(overlay, false);
}

void GestureOverlays::pointerArrived() {
    if (!holding_ || !started_) return;
    std::exchange(started_, nullptr)();
}

void GestureOverlays::takeKeyboard() {
    if (keyboardTaken_) return;
    keyboardTaken_ = true;
    for (GtkWidget* overlay : overlays_) {
        gtk_layer_set_keyboard_mode(GTK_WINDOW(overlay), GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
        commitNow(overlay, true);
    }
}

void GestureOverlays::end(ModifierFlags flagsAfter) {
    if (!holding_) return;
    holding_ = false;
    // Released before the pointer was seen: there was no gesture to end.
    const bool started = !started_;
    started_ = nullptr;
    if (!started) return letGo();
    linger();
    deliver_(InputEvent{EventType::flagsChanged, 0, flagsAfter});
}

// Letting go at once would make the compositor draw a frame of its own (the pointer and the keyboard change
// hands), and the capture that the end starts would get only the frame after it, up to a refresh later. So the
// overlays keep the input until the screen has been copied; the capture starts from the main loop, so they ask
// once the loop has nothing more urgent to do.
void GestureOverlays::linger() {
    lingering_ = ++lingers_;
    lingerCheck_ = g_idle_add_full(
        G_PRIORITY_LOW,
        +[](gpointer self) {
            auto* overlays = static_cast<GestureOverlays*>(self);
            overlays->lingerCheck_ = 0;
            overlays->afterCopies_([weak = std::weak_ptr<GestureOverlays*>(overlays->self_),
                                    linger = overlays->lingering_] {
                const auto alive = weak.lock();
                if (alive && (*alive)->lingering_ == linger) (*alive)->letGo();
            });
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    lingerLimit_ = g_timeout_add(kLingerLimitMs, +[](gpointer self) {
        auto* overlays = static_cast<GestureOverlays*>(self);
        overlays->lingerLimit_ = 0;
        overlays->letGo();
        return G_SOURCE_REMOVE;
    }, this);
}

void GestureOverlays::letGo() {
    lingering_ = 0;
    if (lingerCheck_) g_source_remove(std::exchange(lingerCheck_, 0));
    if (lingerLimit_) g_source_remove(std::exchange(lingerLimit_, 0));
    for (GtkWidget* overlay : overlays_) {
        if (keyboardTaken_) gtk_layer_set_keyboard_mode(GTK_WINDOW(overlay), GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
        setIdle(overlay, true);
    }
    keyboardTaken_ = keyboardFocused_ = false;
    if (std::exchange(riseWhenIdle_, false)) rise();
}

// Mapped anew, each overlay goes above our panels again; while a gesture holds the input it waits for its end.
void GestureOverlays::rise() {
    if (holding_ || lingering_) {
        riseWhenIdle_ = true;
        return;
    }
    for (GtkWidget* overlay : overlays_) {
        gtk_widget_unmap(overlay);
        // The new surface needs its one frame painted.
        if (g_object_steal_data(G_OBJECT(overlay), kFrozenKey))
            gdk_window_thaw_updates(gtk_widget_get_window(overlay));
        gtk_widget_map(overlay);
        setIdle(overlay, true);
    }
}

bool GestureOverlays::isOverlay(GdkWindow* window) const {
    GdkWindow* top = window ? gdk_window_get_toplevel(window) : nullptr;
    for (GtkWidget* overlay : overlays_) {
        if (gtk_widget_get_window(overlay) == top) return true;
    }
    return false;
}

gboolean GestureOverlays::onMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* overlays = static_cast<GestureOverlays*>(self);
    if (!overlays->holding_) return TRUE;
    overlays->pointerArrived();
    const ModifierFlags flags = GdkKeys::modifierFlagsFor(event->state);
    if (!(flags & Modifier::option) && overlays->keyboardFocused_) {
        overlays->end(flags);
        return TRUE;
    }
    overlays->takeKeyboard();
    overlays->deliver_(InputEvent{EventType::mouseMoved, 0, flags | Modifier::option});
    return TRUE;
}

gboolean GestureOverlays::onKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* overlays = static_cast<GestureOverlays*>(self);
    if (!overlays->holding_ || isAlt(event->keyval)) return TRUE;
    const ModifierFlags flags = GdkKeys::modifierFlagsFor(event->state);
    overlays->deliver_(InputEvent{EventType::keyDown, GdkKeys::keyCodeFor(event->keyval).value_or(-1), flags});
    overlays->end(flags & ~Modifier::option);
    return TRUE;
}

gboolean GestureOverlays::onButton(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* overlays = static_cast<GestureOverlays*>(self);
    if (!overlays->holding_ || event->type != GDK_BUTTON_PRESS) return TRUE;
    const EventType type = event->button == GDK_BUTTON_SECONDARY ? EventType::rightMouseDown : EventType::leftMouseDown;
    overlays->deliver_(InputEvent{type, 0, GdkKeys::modifierFlagsFor(event->state)});
    return TRUE;
}

// Alt's release reaches a client holding the keyboard only as the modifier state without it.
void GestureOverlays::onModifiers(GdkKeymap* keymap, gpointer self) {
    auto* overlays = static_cast<GestureOverlays*>(self);
    if (!overlays->holding_ || !overlays->keyboardFocused_) return;
    const ModifierFlags flags = GdkKeys::modifierFlagsFor(gdk_keymap_get_modifier_state(keymap));
    if (!(flags & Modifier::option)) overlays->end(flags);
}

}  // namespace orbel
