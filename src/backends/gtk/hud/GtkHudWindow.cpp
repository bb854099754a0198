/*
 * Shows a web page in a borderless rounded card and turns GTK events into callbacks of its owner.
 * The constructor hands one State to the signal handlers, and the destructor disconnects them
 * before State is freed. A press the owner accepts grabs the pointer, motion then moves the
 * window, and a release, a broken grab or orderOut ends the drag through finishDrag. Frames are in
 * global coordinates, where y grows upwards; pointer positions are in desktop coordinates, where
 * it grows downwards. A change of size must be followed by a new shape and blur region, both built
 * from the stored frame.
 */
#include "backends/gtk/hud/GtkHudWindow.h"

#include "backends/gtk/DesktopCoordinates.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/gtk/RoundedWindowShape.h"
#include "backends/gtk/WindowFrameAnimation.h"
#include "backends/gtk/GdkKeys.h"

#include <gtk/gtk.h>

#include <utility>

namespace orbel {

namespace {

// Channels run from 0 to 1, so a red of 0.09 is about 23 of 255. The alpha of 0.80 is used only by
// onDraw over a blur.
constexpr Color kBackdrop{0.09, 0.10, 0.12, 0.80};

// Super stands for Command, which means something only together with another key. Alone it must not reach the
// page, where a key press makes the browser ring whatever button a click had focused.
bool isSuperKey(guint keyval) { return keyval == GDK_KEY_Super_L || keyval == GDK_KEY_Super_R; }

}  // namespace

struct GtkHudWindow::State {
    GtkHudWindow* owner = nullptr;
    WindowPlacement* desktop = nullptr;
    std::unique_ptr<WebKitHudView> web;
    GtkWidget* window = nullptr;
    std::unique_ptr<WindowFrameAnimation> placement;  // where the window stands, in global coordinates
    bool dragging = false;
    bool blurred = false;  // the compositor blurs what lies behind the card
    Point dragPointerStart, dragWindowStart;  // desktop coordinates

    // Moves without resizing: the size is read back from the current frame, so the shape and the
    // blur region still fit.
    void place(Point globalOrigin) {
        const Rect now = placement->frame();
        placement->setFrame({globalOrigin.x, globalOrigin.y, now.width, now.height});
    }

    void updateShape() {
        const Rect now = placement->frame();
        shapeToRoundedCardUnlessComposited(window, static_cast<int>(now.width), static_cast<int>(now.height),
                                           kCornerRadius);
    }

    // Settles `blurred`, which onDraw reads for the backdrop's alpha, so a change needs a redraw.
    // Without an offer, requestBlur gets a null region instead of the card.
    void updateBlur() {
        blurred = desktop->blurOffered(gtk_widget_get_screen(window));
        const Rect now = placement->frame();
        cairo_region_t* card =
            blurred ? roundedCardRegion(static_cast<int>(now.width), static_cast<int>(now.height), kCornerRadius)
                    : nullptr;
        desktop->requestBlur(window, card);
        if (card) cairo_region_destroy(card);
        // Drawn without GL over a transparent background, the page leaves what it drew before wherever it now
        // draws nothing (a hidden placeholder, a shorter number). Painting its own opaque backdrop, it cannot.
        web->setBackground(blurred ? kBackdrop.withAlpha(0) : kBackdrop.withAlpha(1));
    }

    void finishDrag() {
        if (!dragging) return;
        // Cleared before the ungrab and the callback, so a call back into finishDrag from either
        // returns at once and the owner hears of a drag's end once.
        dragging = false;
        gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(window)));
        if (owner->onDragFinished) owner->onDragFinished();
    }
};

namespace {

using State = GtkHudWindow::State;

// The visual is settled when a window is realized, so this has to run before the first show. On a
// screen without an alpha visual the default one stays.
void chooseVisual(GtkWidget* window) {
    GdkScreen* screen = gtk_widget_get_screen(window);
    GdkVisual* visual = gdk_screen_get_rgba_visual(screen);
    if (visual) gtk_widget_set_visual(window, visual);
}

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* state = static_cast<State*>(data);
    cairo_save(cr);
    // Under the default operator, painting with alpha 0 would change nothing; SOURCE replaces the
    // old pixels, corners included.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // Whatever the page paints, nothing shows outside the card.
    addRoundedRect(cr, gtk_widget_get_allocated_width(state->window), gtk_widget_get_allocated_height(state->window),
                   GtkHudWindow::kCornerRadius);
    cairo_clip(cr);
    // Translucent only over a blur: unblurred, the text of the window behind would show through the page's.
    cairo_set_source_rgba(cr, kBackdrop.red, kBackdrop.green, kBackdrop.blue, state->blurred ? kBackdrop.alpha : 1);
    cairo_paint(cr);
    // Drawn without GL, the web view copies its pixels over what is below instead of blending: it gets a layer of
    // its own, blended onto the backdrop.
    cairo_push_group(cr);
    gtk_container_propagate_draw(GTK_CONTAINER(state->window), state->web->widget(), cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // The page is already drawn; TRUE keeps GTK's own handler from drawing the child a second
    // time.
    return TRUE;
}

// The shape, the blur and the backdrop's alpha can each change with compositing, hence all three
// steps.
void onCompositedChanged(GdkScreen*, gpointer data) {
    auto* state = static_cast<State*>(data);
    state->updateShape();
    state->updateBlur();
    gtk_widget_queue_draw(state->window);
}

// Runs before the window passes the key to the focused web view, so TRUE keeps a key from the page
// and FALSE lets it through. A Command key reaches the page only if onKeyEquivalent is unset or
// declines it.
gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (isSuperKey(event->keyval)) return TRUE;
    const auto code = GdkKeys::keyCodeFor(event->keyval);
    if (!code) return FALSE;
    const KeyStroke key{*code, GdkKeys::modifierFlagsFor(event->state)};
    const auto commanding = Modifier::command | Modifier::control | Modifier::option;
    if (*code == KeyCode::escape) {
        // Shift is not among these modifiers: Shift-Escape cancels, while Control-Escape goes to
        // the page. An Escape that cancels is swallowed even when onCancel is unset.
        if (key.modifierFlags & commanding) return FALSE;
        if (state->owner->onCancel) state->owner->onCancel();
        return TRUE;
    }
    if (!(key.modifierFlags & Modifier::command)) return FALSE;
    return state->owner->onKeyEquivalent && state->owner->onKeyEquivalent(key);
}

gboolean onKeyRelease(GtkWidget*, GdkEventKey* event, gpointer) { return isSuperKey(event->keyval); }

// Connected to the web view, which fills the window and gets presses first. FALSE leaves the press
// to the page, as for the extra GDK_2BUTTON_PRESS event of a double click.
gboolean onWebButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY || !state->owner->onMouseDown)
        return FALSE;
    const Point origin = state->desktop->origin(state->window);
    const Point pointer = state->desktop->pointerOnDesktop(state->window, reinterpret_cast<GdkEvent*>(event));
    const double width = gtk_widget_get_allocated_width(state->window);
    const double height = gtk_widget_get_allocated_height(state->window);
    // The owner gets the point from the card's bottom left corner. With the window at (314, 196)
    // and 690 high, a press at (334, 216) becomes (20, 670).
    const Point location{pointer.x - origin.x, height - (pointer.y - origin.y)};
    if (!state->owner->onMouseDown(location, Size{width, height})) return FALSE;

    // An animation still running would pull the window away from the pointer.
    state->placement->stop();
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(state->window));
    // With owner_events FALSE, pointer events go to the window instead of the web view, so
    // onMotion and onButtonRelease hear them even outside the card. If the grab fails, no drag
    // starts.
    const GdkGrabStatus grabbed =
        gdk_seat_grab(seat, gtk_widget_get_window(state->window), GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr,
                      reinterpret_cast<GdkEvent*>(event), nullptr, nullptr);
    if (grabbed != GDK_GRAB_SUCCESS) return FALSE;
    state->dragging = true;
    state->dragPointerStart = pointer;
    state->dragWindowStart = origin;
    return TRUE;
}

gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (!state->dragging) return FALSE;
    const Point pointer = state->desktop->pointerOnDesktop(state->window, reinterpret_cast<GdkEvent*>(event));
    // Measured from the press, not from the last motion, so errors do not add up. A window at
    // (314, 196), pressed at (334, 216) with the pointer now at (434, 266), goes to (414, 246).
    const double x = state->dragWindowStart.x + pointer.x - state->dragPointerStart.x;
    const double y = state->dragWindowStart.y + pointer.y - state->dragPointerStart.y;
    const Rect desktop{x, y, state->placement->frame().width, state->placement->frame().height};
    // Flipping y takes the height too: 690 high on a primary screen of 900, desktop y 246 becomes
    // 900 − 246 − 690 = −36.
    state->place(globalFromDesktop(desktop, GdkScreens::primaryDesktopFrame()).origin());
    return TRUE;
}

// The button is not compared, so releasing any of them ends the drag.
gboolean onButtonRelease(GtkWidget*, GdkEventButton*, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (!state->dragging) return FALSE;
    state->finishDrag();
    return TRUE;
}

// The grab was lost without a release; the drag ends where the window stands.
gboolean onGrabBroken(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<State*>(data)->finishDrag();
    return FALSE;
}

}  // namespace

GtkHudWindow::GtkHudWindow(WindowPlacement& placement, WebKitHudView::Options webOptions)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.owner = this;
    s.desktop = &placement;
    s.web = std::make_unique<WebKitHudView>(std::move(webOptions));

    s.window = placement.createWindow(PanelKind::hud);
    // This reference keeps the pointer valid through gtk_widget_destroy until the destructor's
    // unref.
    g_object_ref_sink(s.window);
    s.placement = std::make_unique<WindowFrameAnimation>(s.window, placement);
    GtkWindow* window = GTK_WINDOW(s.window);
    gtk_window_set_title(window, "Orbel Zizeriv");
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_accept_focus(window, TRUE);
    gtk_widget_set_app_paintable(s.window, TRUE);
    chooseVisual(s.window);
    gtk_widget_add_events(s.window, GDK_POINTER_MOTION_MASK | GDK_BUTTON_RELEASE_MASK);

    GtkWidget* web = s.web->widget();
    gtk_container_add(GTK_CONTAINER(s.window), web);
    gtk_widget_show(web);

    g_signal_connect(s.window, "draw", G_CALLBACK(onDraw), &s);
    g_signal_connect(s.window, "key-press-event", G_CALLBACK(onKeyPress), &s);
    g_signal_connect(s.window, "key-release-event", G_CALLBACK(onKeyRelease), &s);
    g_signal_connect(s.window, "motion-notify-event", G_CALLBACK(onMotion), &s);
    g_signal_connect(s.window, "button-release-event", G_CALLBACK(onButtonRelease), &s);
    g_signal_connect(s.window, "grab-broken-event", G_CALLBACK(onGrabBroken), &s);
    g_signal_connect(web, "button-press-event", G_CALLBACK(onWebButtonPress), &s);
    // The screen outlives this window, so this handler must be disconnected or it would be called
    // with a freed State.
    g_signal_connect(gtk_widget_get_screen(s.window), "composited-changed", G_CALLBACK(onCompositedChanged), &s);
}

GtkHudWindow::~GtkHudWindow() {
    State& s = *state_;
    // Goes first, while the window it was given still exists.
    s.placement.reset();
    // Not finishDrag: the owner's onDragFinished is not called during destruction.
    if (s.dragging) gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(s.window)));
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(s.window), &s);
    g_signal_handlers_disconnect_by_data(s.web->widget(), &s);
    g_signal_handlers_disconnect_by_data(s.window, &s);
    gtk_widget_destroy(s.window);
    g_object_unref(s.window);
}

WebView& GtkHudWindow::webView() { return *state_->web; }
WebKitHudView& GtkHudWindow::webKitView() { return *state_->web; }
GtkWidget* GtkHudWindow::widget() const { return state_->window; }

Rect GtkHudWindow::frame() const { return state_->placement->frame(); }

void GtkHudWindow::setFrame(const Rect& frame) {
    State& s = *state_;
    // Compared before the new frame is stored; afterwards the two sizes would match.
    const bool resized = frame.size() != s.placement->frame().size();
    s.placement->setFrame(frame);
    if (resized) {
        // A window that may not be resized takes the page's natural size, which a plain-text page makes as tall
        // as its text: the size is held by the window's limits instead, whatever the page shows.
        const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
        GdkGeometry limits{};
        limits.min_width = limits.max_width = width;
        limits.min_height = limits.max_height = height;
        gtk_window_set_geometry_hints(GTK_WINDOW(s.window), nullptr, &limits,
                                      static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
        // A layer surface takes its size from the request alone.
        gtk_widget_set_size_request(s.window, width, height);
        gtk_window_set_default_size(GTK_WINDOW(s.window), width, height);
        gtk_window_resize(GTK_WINDOW(s.window), width, height);
        s.updateShape();
        s.updateBlur();
    }
}

// Only moves are animated. A frame of another size is applied at once, since limits, shape and
// blur region must change with it.
void GtkHudWindow::animateFrame(const Rect& frame, double seconds) {
    if (frame.size() != state_->placement->frame().size()) {
        setFrame(frame);
        return;
    }
    state_->placement->animateTo(frame, seconds);
}

// True from show to hide, even before the window is mapped.
bool GtkHudWindow::isVisible() const { return gtk_widget_get_visible(state_->window); }

void GtkHudWindow::makeKeyAndOrderFront(bool) {
    // On X11 bringing the application forward and focusing the window are the same request.
    State& s = *state_;
    s.place(s.placement->frame().origin());
    // Showing realizes the window, so the shape and blur are applied again now that it has a
    // GdkWindow; the offer of a blur is also asked afresh.
    gtk_widget_show(s.window);
    s.updateShape();
    s.updateBlur();
    gtk_widget_queue_draw(s.window);
    gtk_window_present(GTK_WINDOW(s.window));
}

void GtkHudWindow::orderOut() {
    State& s = *state_;
    s.placement->stop();
    // Before hiding, so that onDragFinished runs with the window still shown.
    s.finishDrag();
    gtk_widget_hide(s.window);
}

}  // namespace orbel
