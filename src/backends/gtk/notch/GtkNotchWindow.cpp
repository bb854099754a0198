/*
 * Hosts the island in a window of fixed canvas size and animates the shape drawn inside it instead
 * of resizing the window. Each render hands the model's look to a spring animator as a list of
 * channels; while the spring moves, a frame callback lays out the content and queues a redraw, and
 * drawing reads the look for the current moment. The same look clips the child widgets and,
 * without a compositor, cuts the window to the body. Pointer input is limited separately to the
 * active rectangle. The signal handlers share one heap-allocated state, which has to outlive their
 * connections.
 */
#include "backends/gtk/notch/GtkNotchWindow.h"

#include "backends/gtk/notch/CairoNotchIslandPainter.h"
#include "backends/gtk/DesktopCoordinates.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/gtk/notch/NotchBarContent.h"
#include "backends/gtk/notch/NotchPlayerView.h"
#include "backends/gtk/notch/NotchStyleSheet.h"
#include "backends/gtk/SpringAnimator.h"
#include "backends/gtk/WebKitViews.h"

#include <gtk/gtk.h>

#include <cmath>
#include <optional>
#include <utility>

namespace orbel {

namespace {

constexpr Size kCanvas = NotchBarViewModel::kCanvasSize;

// Flattens the animated part of a look for the spring. The order is a contract with lookOf, which
// reads by index, and the length must equal the 11 zeros the animator starts with; a new channel
// has to be added in all three places.
std::vector<double> channelsOf(const NotchIslandLook& look) {
    return {look.islandSize.width,   look.islandSize.height, look.topEarRadius,         look.bottomRadius,
            look.glowOpacity,        look.glowEndRadius,     look.outlineMiddleOpacity, look.outlineBottomOpacity,
            look.shadowOpacity,      look.shadowRadius,      look.shadowOffsetY};
}

// Rebuilds a look from the channels. A spring can swing past its target, so sizes and radii are
// held at zero or above and opacities within 0 to 1; a width of -3 becomes 0, which the painter
// skips. Fields without a channel, such as the glow's start radius, come from the target and
// change at once.
NotchIslandLook lookOf(const std::vector<double>& v, const NotchIslandLook& target) {
    NotchIslandLook look = target;
    look.islandSize = {std::max(v[0], 0.0), std::max(v[1], 0.0)};
    look.topEarRadius = std::max(v[2], 0.0);
    look.bottomRadius = std::max(v[3], 0.0);
    // Derived from the clamped values, not animated, so it cannot drift from the body and ears:
    // 524 with ears of 14 gives 552.
    look.frameSize = {look.islandSize.width + 2 * look.topEarRadius, look.islandSize.height};
    look.glowOpacity = std::clamp(v[4], 0.0, 1.0);
    look.glowEndRadius = std::max(v[5], 0.0);
    look.outlineMiddleOpacity = std::clamp(v[6], 0.0, 1.0);
    look.outlineBottomOpacity = std::clamp(v[7], 0.0, 1.0);
    look.shadowOpacity = std::clamp(v[8], 0.0, 1.0);
    look.shadowRadius = std::max(v[9], 0.0);
    look.shadowOffsetY = v[10];
    return look;
}

// The monotonic clock keeps a running spring from jumping when the system time is changed. All
// calls to the animator that take a time must use this one.
double seconds() { return double(g_get_monotonic_time()) / G_USEC_PER_SEC; }

// The provider applies to the whole screen, so it is added once per process however many windows
// are made. The screen keeps its own reference, which is why ours is released at the end.
void installStyleSheet() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, notchStyleSheet().c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    g_object_unref(provider);
}

}  // namespace

// Signal handlers and the tick callback receive this object's address, so it must stay in place
// for as long as the window can emit.
struct GtkNotchWindow::State {
    GtkNotchWindow* owner = nullptr;
    WindowPlacement* placement = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* layer = nullptr;  // a GtkFixed over the whole canvas
    std::unique_ptr<NotchBarContent> content;
    WebKitViews* webKit = nullptr;
    GtkWidget* relatedWebView = nullptr;  // weak
    GtkWidget* player = nullptr;
    CairoNotchIslandPainter painter{kCanvas};
    SpringAnimator animator{std::vector<double>(11, 0)};
    NotchIslandLook target;
    // Until the first render the animator holds only its initial zeros, so look() returns the
    // target instead.
    bool rendered = false;
    Rect frame{0, 0, kCanvas.width, kCanvas.height};
    Rect activeRect;  // window coordinates, y up
    // Zero when no frame callback is installed; startTicking and the destructor both rely on that.
    guint tick = 0;
    gulong compositedHandler = 0;
    // The closed island hands the keyboard back, so that typing goes where it went before.
    std::unique_ptr<KeyboardFocus> keyboard;
    Observation onTop;

    bool composited() const { return gdk_screen_is_composited(gtk_widget_get_screen(window)); }
    NotchIslandLook look() const { return rendered ? lookOf(animator.valuesAt(seconds()), target) : target; }

    void place() {
        const Rect desktop = desktopFromGlobal(frame, GdkScreens::primaryDesktopFrame());
        placement->move(window, desktop.origin());
    }

    // Sets two independent shapes: where the window takes the pointer, and which pixels of it
    // exist. It has to run again when the active rectangle or the compositing state changes and,
    // without a compositor, on each frame of the spring.
    void updateShapes() {
        // The ears reach past the active band's 14 points only mid-spring; the band is what takes the pointer.
        const Rect r = activeRect;
        // Flips from y up to the y down that GDK expects: on a canvas 540 high, a band 32 high at
        // y = 508 starts at row 0. Origins round down and sizes round up.
        const cairo_rectangle_int_t band{static_cast<int>(std::floor(r.x)),
                                         static_cast<int>(std::floor(kCanvas.height - r.y - r.height)),
                                         static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
        cairo_region_t* input = cairo_region_create_rectangle(&band);
        gtk_widget_input_shape_combine_region(window, input);
        cairo_region_destroy(input);
        if (composited()) {
            // A null region lifts a cut made earlier while no compositor was running; left in
            // place, it would slice off the shadow.
            gtk_widget_shape_combine_region(window, nullptr);
        } else {
            cairo_region_t* body = painter.bodyRegion(look());
            gtk_widget_shape_combine_region(window, body);
            cairo_region_destroy(body);
        }
    }

    void startTicking() {
        if (!tick) tick = gtk_widget_add_tick_callback(window, onTick, this, nullptr);
    }

    // Runs before the frame is painted, so the redraw queued here shows up in the same frame. It
    // keeps itself installed until the spring settles.
    static gboolean onTick(GtkWidget*, GdkFrameClock*, gpointer data) {
        auto* state = static_cast<State*>(data);
        state->layoutContent();
        gtk_widget_queue_draw(state->window);
        if (!state->composited()) state->updateShapes();
        if (!state->animator.isSettled(seconds())) return G_SOURCE_CONTINUE;
        // Settled means close enough, not equal, so the values are set to the exact targets before
        // the last paint reads them. Clearing the id matters too: GTK drops the callback on
        // return, and a stale id would keep startTicking from installing another.
        state->animator.jumpTo(state->animator.targets());
        state->tick = 0;
        return G_SOURCE_REMOVE;
    }

    // The content keeps the size it is going to; it is centred on the body as the body grows or shrinks.
    void layoutContent() {
        GtkWidget* child = content->widget();
        // Taking the larger width lays growing content out at its final width from the start, with
        // the outline clipping the excess, while shrinking content narrows along with the body.
        // Going from 200 to 524 it is 524 throughout; going back it follows the spring down to
        // 200. The height goes straight to its target.
        const double width = std::max(target.islandSize.width, look().islandSize.width);
        const int x = static_cast<int>(std::lround((kCanvas.width - width) / 2));
        gtk_fixed_move(GTK_FIXED(layer), child, x, 0);
        gtk_widget_set_size_request(child, static_cast<int>(std::lround(width)),
                                    static_cast<int>(std::lround(target.islandSize.height)));
    }
};

namespace {

using State = GtkNotchWindow::State;

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* state = static_cast<State*>(data);
    cairo_save(cr);
    // The source operator replaces pixels, alpha included. With the default operator, painting a
    // transparent colour would change nothing and the shadow would build up over earlier contents.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    state->painter.paint(cr, state->look(), state->composited());
    return FALSE;
}

// Children draw after this, inside the island's outline only.
gboolean onLayerDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* state = static_cast<State*>(data);
    // The clip stays on the context for the container's own draw handler, which paints the
    // children next; returning FALSE lets that handler run.
    state->painter.addShape(cr, state->look());
    cairo_clip(cr);
    return FALSE;
}

// A press in one of the island's fields is the user turning to it: the field gets the keyboard.
gboolean onFieldPress(GtkWidget*, GdkEventButton*, gpointer data) {
    // Returning FALSE afterwards passes the press on to the entry, which still places its cursor.
    static_cast<State*>(data)->keyboard->take();
    return FALSE;
}

// Walks the widget tree at any depth, internal children included, and connects the entries it
// finds. It sees just the widgets present at the time of the call, so a field added later needs a
// call of its own.
void watchFieldPresses(GtkWidget* widget, State* state) {
    if (GTK_IS_ENTRY(widget)) g_signal_connect(widget, "button-press-event", G_CALLBACK(onFieldPress), state);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget), +[](GtkWidget* child, gpointer data) { watchFieldPresses(child, static_cast<State*>(data)); },
            state);
}

// A compositor starting or stopping changes both the window's cut and whether the shadow is drawn,
// so the shapes are redone along with the drawing.
void onCompositedChanged(GdkScreen*, gpointer data) {
    auto* state = static_cast<State*>(data);
    state->updateShapes();
    gtk_widget_queue_draw(state->window);
}

}  // namespace

// The placement and the web views are kept as pointers and must outlive this window. The keyboard
// focus and the content have to exist before the field presses are connected, since the handler
// uses the first and the search walks the second.
GtkNotchWindow::GtkNotchWindow(WindowPlacement& placement, WebKitViews& webKit, GtkWidget* relatedWebView)
    : state_(std::make_unique<State>()) {
    installStyleSheet();
    State& s = *state_;
    s.owner = this;
    s.placement = &placement;
    s.webKit = &webKit;
    s.relatedWebView = relatedWebView;
    // GObject clears the field if that view is destroyed first, so creating a player later sees
    // null and not a dangling pointer.
    if (relatedWebView) g_object_add_weak_pointer(G_OBJECT(relatedWebView), reinterpret_cast<gpointer*>(&s.relatedWebView));

    s.window = placement.createWindow(PanelKind::island);
    s.keyboard = placement.keyboardFocus(s.window);
    // This extra reference keeps the pointer valid after the window is destroyed, until the
    // destructor releases it.
    g_object_ref_sink(s.window);
    GtkWindow* window = GTK_WINDOW(s.window);
    gtk_window_set_title(window, "Orbel island");
    gtk_window_set_default_size(window, int(kCanvas.width), int(kCanvas.height));
    gtk_widget_set_size_request(s.window, int(kCanvas.width), int(kCanvas.height));
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    gtk_window_set_accept_focus(window, TRUE);
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_widget_set_app_paintable(s.window, TRUE);
    // Where the desktop shows a client no one else's pointer, the island's own events are all the hover rule sees.
    gtk_widget_add_events(s.window, GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK);
    gtk_style_context_add_class(gtk_widget_get_style_context(s.window), "orbel-notch");
    GdkScreen* screen = gtk_widget_get_screen(s.window);
    // The visual must be chosen before the window is realized. Without one that has alpha, the
    // window keeps its default visual.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(s.window, rgba);

    s.layer = gtk_fixed_new();
    gtk_widget_set_has_window(s.layer, FALSE);
    gtk_container_add(GTK_CONTAINER(s.window), s.layer);
    s.content = std::make_unique<NotchBarContent>(actions);
    gtk_fixed_put(GTK_FIXED(s.layer), s.content->widget(), 0, 0);
    gtk_widget_show(s.layer);

    g_signal_connect(s.window, "draw", G_CALLBACK(onDraw), &s);
    // A Wayland surface is made anew at each mapping, whoever maps it, and would take the pointer everywhere.
    g_signal_connect_after(s.window, "map", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                               static_cast<State*>(data)->updateShapes();
                           }),
                           &s);
    watchFieldPresses(s.content->widget(), &s);
    g_signal_connect(s.layer, "draw", G_CALLBACK(onLayerDraw), &s);
    // The screen lives longer than this window, so its handler id is kept and disconnected by
    // hand; the handlers on the window's own widgets go away with them.
    s.compositedHandler = g_signal_connect(screen, "composited-changed", G_CALLBACK(onCompositedChanged), &s);
    s.onTop = placement.stayOnTop(s.window);
    s.place();
}

// The order matters: whatever could still call into the state from outside is detached first, then
// the player is closed while its container still exists, and then the widgets are destroyed. The
// window's last reference is dropped at the end, after the content object is gone.
GtkNotchWindow::~GtkNotchWindow() {
    State& s = *state_;
    s.onTop.reset();
    g_signal_handler_disconnect(gtk_widget_get_screen(s.window), s.compositedHandler);
    if (s.tick) gtk_widget_remove_tick_callback(s.window, s.tick);
    if (s.relatedWebView)
        g_object_remove_weak_pointer(G_OBJECT(s.relatedWebView), reinterpret_cast<gpointer*>(&s.relatedWebView));
    discardPlayer();
    gtk_widget_destroy(s.window);
    s.content.reset();
    g_object_unref(s.window);
}

GtkWidget* GtkNotchWindow::widget() const { return state_->window; }
GtkWidget* GtkNotchWindow::playerWebView() const { return state_->player; }
NotchIslandLook GtkNotchWindow::currentLook() const { return state_->look(); }
Rect GtkNotchWindow::frame() const { return state_->frame; }

// Only the origin of the given frame is used; the size stays that of the canvas, because the
// painter and the input band measure from it.
void GtkNotchWindow::setFrame(const Rect& frame) {
    State& s = *state_;
    s.frame = Rect{frame.x, frame.y, kCanvas.width, kCanvas.height};
    s.place();
}

void GtkNotchWindow::orderFrontRegardless() {
    State& s = *state_;
    s.place();
    gtk_widget_show(s.window);
    s.placement->raise(s.window);
}

// The window is shown before it asks for the keyboard. The flag is ignored.
void GtkNotchWindow::makeKeyAndOrderFront(bool) {
    orderFrontRegardless();
    state_->keyboard->take();
}

void GtkNotchWindow::setActiveRect(const Rect& rect) {
    State& s = *state_;
    s.activeRect = rect;
    // Before the window is realized the rectangle is just stored, and the map handler applies it
    // later.
    if (gtk_widget_get_realized(s.window)) s.updateShapes();
}

// Takes the model as the new goal. The animator and the target are updated before the content is
// laid out, because the layout reads both.
void GtkNotchWindow::render(const NotchBarViewModel& model, std::optional<Spring> animation) {
    State& s = *state_;
    const auto channels = channelsOf(model.island);
    // The first look has nothing to animate from, and an unmapped window gets no frames to animate
    // with, so in both cases the values jump. Otherwise the spring starts only if a channel's
    // target has changed; a render that alters just the content leaves a running spring
    // undisturbed.
    if (!s.rendered || !animation || !gtk_widget_get_mapped(s.window)) {
        s.animator.jumpTo(channels);
    } else if (channels != s.animator.targets()) {
        s.animator.animateTo(channels, *animation, seconds());
    }
    s.target = model.island;
    s.rendered = true;
    s.content->update(model, animation);
    if (model.content == NotchContent::collapsedPill) s.keyboard->giveBack();
    s.layoutContent();
    gtk_widget_queue_draw(s.window);
    if (gtk_widget_get_realized(s.window)) s.updateShapes();
    // A settled look needs no frame callback; the redraw queued above is enough.
    if (!s.animator.isSettled(seconds())) s.startTicking();
}

void GtkNotchWindow::loadPlayerPage(const std::string& html, const std::optional<std::string>& baseURL,
                                    const std::string& frameAddress) {
    State& s = *state_;
    // The player view is made on first use and reused for later pages until it is discarded.
    if (!s.player) {
        s.player = s.webKit->createPlayer(s.relatedWebView);
        s.content->player().setVideo(s.player);
    }
    // The callback captures this object, so the player must be closed before the window goes away;
    // the destructor does that through discardPlayer.
    s.webKit->loadPlayerPage(s.player, html, baseURL, frameAddress, [this](const std::string& address) {
        if (actions.onPlayerLoadFailed) actions.onPlayerLoadFailed(address);
    });
}

// Does nothing without a player, so it can be called repeatedly. The view is taken out of the
// content before it is closed, and the field is cleared before the reference is released, so the
// next load creates a new one.
void GtkNotchWindow::discardPlayer() {
    State& s = *state_;
    if (!s.player) return;
    s.content->player().setVideo(nullptr);
    s.webKit->closePlayer(s.player);
    g_object_unref(std::exchange(s.player, nullptr));
}

}  // namespace orbel
