/*
 * Shows the ask panel as an undecorated GTK window: a text field with a send button above a row of
 * pills. The widgets are built from the stored view on first use and dropped by configure(), while
 * the view, the origin and the delegate live in the outer object and outlast each rebuild. Clicks
 * and keys go from GTK signals to the delegate, which decides what they mean. The margin around
 * the container, set when compositing is checked, ties together the window's size, position, input
 * shape and shadow.
 */
#include "backends/gtk/ask/GtkAskPanelWindow.h"

#include "platform/Keyboard.h"
#include "backends/gtk/ask/AskPanelStyle.h"
#include "backends/gtk/DesktopCoordinates.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/gtk/RoundedWindowShape.h"
#include "backends/gtk/SoftShadow.h"
#include "backends/gtk/GdkKeys.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <cmath>

namespace orbel {

namespace {

// Alt is tested before Control, so Alt+Control+Return counts as Alt+Return. Shift is not looked
// at: Shift+Return is a plain insertNewline.
EditorCommand commandOf(const GdkEventKey* key) {
    if (key->keyval == GDK_KEY_Escape) return EditorCommand::cancelOperation;
    if (key->keyval != GDK_KEY_Return && key->keyval != GDK_KEY_KP_Enter) return EditorCommand::other;
    if (key->state & GDK_MOD1_MASK) return EditorCommand::insertNewlineIgnoringFieldEditor;
    if (key->state & GDK_CONTROL_MASK) return EditorCommand::insertLineBreak;
    return EditorCommand::insertNewline;
}

// Returns the widget so that creating and naming fit in one expression; the name is what the style
// sheet selects by.
GtkWidget* styled(GtkWidget* widget, const char* name) {
    gtk_widget_set_name(widget, name);
    return widget;
}

// Darker than a menu's: the panel floats over whatever the user circled.
constexpr double kShadowBlur = 14;
// Blur and offset together have to let the shadow fade out within kShadowMargin: the screen test
// expects plain white at the margin's last point below the card.
constexpr double kShadowOffsetY = 5;
constexpr double kShadowOpacity = 0.5;

}  // namespace

// Everything that exists only while the window does. Signal handlers hold a plain pointer to this
// object, so it must stay at one address, which the owner's unique_ptr ensures. The owner's
// widgets_ is still null while build() runs, so build() must not call widgets(): that would start
// a second build.
struct GtkAskPanelWindow::Widgets {
    GtkAskPanelWindow* owner;
    GtkWidget* window = nullptr;
    GtkWidget* container = nullptr;
    GtkWidget* entry = nullptr;
    GtkCssProvider* css = nullptr;
    std::unique_ptr<KeyboardFocus> focus;
    cairo_surface_t* shadow = nullptr;  // the mask for `shadowScale`, made when first drawn
    int shadowScale = 0;
    // In points; 0 when nothing composites or the view wants no shadow. Set in fitToCompositing()
    // before anything reads it.
    double margin = 0;
    gulong compositedHandler = 0;

    explicit Widgets(GtkAskPanelWindow* panel) : owner(panel) { build(); }
    ~Widgets() {
        // The screen outlives the window, so a handler left on it would later be called with a
        // dangling pointer. This comes first because the screen is looked up through the window.
        g_signal_handler_disconnect(gtk_widget_get_screen(window), compositedHandler);
        // Takes the container, the entry and the buttons with it, and the handlers connected to
        // them.
        gtk_widget_destroy(window);
        g_object_unref(css);
        if (shadow) cairo_surface_destroy(shadow);
    }

    void build();
    GtkWidget* button(const std::string& title, const char* name, AskPanelControl control);
    void fitToCompositing();
    void place();
    void applyInputShape();
    void drawShadow(cairo_t* cr);
    void drawPlaceholder(GtkWidget* field, cairo_t* cr) const;
};

// The window grows by the margin on every side; the container stays the content size, and alone takes clicks.
void GtkAskPanelWindow::Widgets::fitToCompositing() {
    const AskPanelView& v = owner->view_;
    const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(window));
    margin = composited && v.shadow ? kShadowMargin : 0;
    // With a margin of 20, a 356 by 96 card gets a window of 396 by 136.
    const int width = int(v.contentSize.width), height = int(v.contentSize.height), m = int(margin);
    gtk_widget_set_margin_start(container, m);
    gtk_widget_set_margin_end(container, m);
    gtk_widget_set_margin_top(container, m);
    gtk_widget_set_margin_bottom(container, m);
    gtk_widget_set_size_request(window, width + 2 * m, height + 2 * m);
    gtk_window_resize(GTK_WINDOW(window), width + 2 * m, height + 2 * m);
    // Passing the card's size without the margin is right here: without a compositor the margin is
    // 0, and the two sizes are the same.
    shapeToRoundedCardUnlessComposited(window, width, height, v.cornerRadius);
    // Both this and place() read the margin, so they have to follow its change.
    applyInputShape();
    place();
}

// On the GDK window itself, once it exists: GTK's own toplevel handling sets a toplevel's input shape anew.
void GtkAskPanelWindow::Widgets::applyInputShape() {
    GdkWindow* native = gtk_widget_get_window(window);
    // The first call, from build(), comes before the window is realized and ends here; the map
    // handler applies the shape later.
    if (!native) return;
    const AskPanelView& v = owner->view_;
    // With a margin of 20 the region starts at 20,20. It is a plain rectangle, so the card's
    // rounded corners take clicks too.
    const cairo_rectangle_int_t card{int(margin), int(margin), int(v.contentSize.width), int(v.contentSize.height)};
    cairo_region_t* input = cairo_region_create_rectangle(&card);
    gdk_window_input_shape_combine_region(native, input, 0, 0);
    cairo_region_destroy(input);
}

// The container, not the window, goes where the panel is placed.
void GtkAskPanelWindow::Widgets::place() {
    const AskPanelView& v = owner->view_;
    const Rect desktop = desktopFromGlobal({owner->origin_.x, owner->origin_.y, v.contentSize.width, v.contentSize.height},
                                           GdkScreens::primaryDesktopFrame());
    // A card meant for 500,300 with a margin of 20 puts the window at 480,280.
    owner->placement_.move(window, {desktop.x - margin, desktop.y - margin});
}

void GtkAskPanelWindow::Widgets::drawShadow(cairo_t* cr) {
    if (margin <= 0) return;
    const AskPanelView& v = owner->view_;
    const int scale = gtk_widget_get_scale_factor(window);
    // The scale alone decides whether the mask is still good: the view is fixed for this object's
    // life, and the margin is either 0, which has returned above, or kShadowMargin.
    if (!shadow || shadowScale != scale) {
        if (shadow) cairo_surface_destroy(shadow);
        shadow = softShadowMask(v.contentSize.width, v.contentSize.height, margin, scale,
                                {v.cornerRadius, kShadowBlur, kShadowOffsetY, kShadowOpacity});
        shadowScale = scale;
    }
    // The draw handler leaves the operator at SOURCE after clearing; the shadow is blended with
    // OVER. The mask carries the shape and opacity, the source only the black.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask_surface(cr, shadow, 0, 0);
}

void GtkAskPanelWindow::Widgets::drawPlaceholder(GtkWidget* field, cairo_t* cr) const {
    // Called after the entry has drawn itself, so the placeholder lies on top and must vanish with
    // the first character.
    if (gtk_entry_get_text_length(GTK_ENTRY(field)) > 0) return;
    const AskPanelView& v = owner->view_;
    // A layout made from the field takes its font, so the placeholder matches typed text in size
    // and weight.
    PangoLayout* layout = gtk_widget_create_pango_layout(field, v.placeholder.c_str());
    GdkRectangle area;
    gtk_entry_get_text_area(GTK_ENTRY(field), &area);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // Clipped to the text area, so that a long placeholder does not run out of the field.
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, v.placeholderColor.red, v.placeholderColor.green, v.placeholderColor.blue,
                          v.placeholderColor.alpha);
    // Centred vertically: a 17 pixel layout in a 20 pixel area starts 1.5 down.
    cairo_move_to(cr, area.x, area.y + (area.height - height) / 2.0);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

GtkWidget* GtkAskPanelWindow::Widgets::button(const std::string& title, const char* name, AskPanelControl control) {
    GtkWidget* widget = styled(gtk_button_new_with_label(title.c_str()), name);
    gtk_button_set_relief(GTK_BUTTON(widget), GTK_RELIEF_NONE);
    // Reached with Tab and Shift+Tab, but a click leaves the caret in the field.
    gtk_widget_set_focus_on_click(widget, FALSE);
    // Stored one higher, because GObject treats a null value as no data at all: control 0 is kept
    // as 1, and the click handler takes the 1 off again.
    g_object_set_data(G_OBJECT(widget), "orbel-control", GINT_TO_POINTER(static_cast<int>(control) + 1));
    g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkWidget* clicked, gpointer data) {
                         auto* self = static_cast<Widgets*>(data);
                         const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(clicked), "orbel-control")) - 1;
                         // Read at each click, so a delegate set after the widgets were built is
                         // still found. Space on a focused button arrives here as well.
                         if (self->owner->delegate_) {
                             self->owner->delegate_->controlActivated(static_cast<AskPanelControl>(index));
                         }
                     }),
                     this);
    return widget;
}

void GtkAskPanelWindow::Widgets::build() {
    const AskPanelView& v = owner->view_;
    window = owner->placement_.createWindow(PanelKind::askPanel);
    gtk_window_set_title(GTK_WINDOW(window), "Ask about this");
    gtk_widget_set_name(window, "orbel-ask-panel");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    // Stops GTK from painting the theme's window background.
    gtk_widget_set_app_paintable(window, TRUE);
    // Transparency needs a visual with alpha, chosen before the window is realized. It is null
    // where the screen has none, and the default visual stays.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
        gtk_widget_set_visual(window, rgba);
    }
    // Whoever maps it: a Wayland surface is made anew at each mapping, and its shadow would take the pointer.
    g_signal_connect_after(window, "map", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                               static_cast<Widgets*>(data)->applyInputShape();
                           }),
                           this);
    // Keep the window's own background clear but for the shadow; the container draws the visible shape.
    g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) {
                         // SOURCE replaces what is there, alpha included; painting a clear colour
                         // with OVER would change nothing.
                         cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                         cairo_set_source_rgba(cr, 0, 0, 0, 0);
                         cairo_paint(cr);
                         static_cast<Widgets*>(data)->drawShadow(cr);
                         // FALSE lets GTK go on to draw the container over the shadow.
                         return FALSE;
                     }),
                     this);

    css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, askPanelCss(v).c_str(), -1, nullptr);
    // The provider serves the whole screen, hence rules by widget name. Application priority ranks
    // above the theme's, which lets them undo its button look.
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    container = styled(gtk_box_new(GTK_ORIENTATION_VERTICAL, int(v.rowGap)), "orbel-ask-container");
    gtk_widget_set_size_request(container, int(v.contentSize.width), int(v.contentSize.height));
    gtk_container_add(GTK_CONTAINER(window), container);

    GtkWidget* inputRow = styled(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, int(v.fieldToSendGap)), "orbel-ask-input-row");
    // A width of -1 sets no minimum: the row fills the container's width.
    gtk_widget_set_size_request(inputRow, -1, int(v.inputRowHeight));
    gtk_box_pack_start(GTK_BOX(container), inputRow, FALSE, FALSE, 0);
    entry = styled(gtk_entry_new(), "orbel-ask-field");
    // GTK 3 hides an entry's placeholder while it has the focus, and this field always has it: draw our own.
    g_signal_connect_after(entry, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer data) -> gboolean {
                               static_cast<Widgets*>(data)->drawPlaceholder(widget, cr);
                               return FALSE;
                           }),
                           this);
    gtk_entry_set_has_frame(GTK_ENTRY(entry), FALSE);
    gtk_widget_set_valign(entry, GTK_ALIGN_CENTER);
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);  // the row decides the width
    gtk_box_pack_start(GTK_BOX(inputRow), entry, TRUE, TRUE, 0);
    GtkWidget* send = button(v.sendTitle, "orbel-ask-send", AskPanelControl::send);
    gtk_widget_set_size_request(send, int(v.sendSide), int(v.sendSide));
    gtk_widget_set_valign(send, GTK_ALIGN_CENTER);
    gtk_box_pack_end(GTK_BOX(inputRow), send, FALSE, FALSE, 0);

    GtkWidget* buttonRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, int(v.pillSpacing));
    // Unlike the input row this one expands, taking the height left over, in which the pills are
    // centred.
    gtk_box_pack_start(GTK_BOX(container), buttonRow, TRUE, TRUE, 0);
    for (const auto& pill : v.pills) {
        GtkWidget* widget =
            button(pill.title, pill.primary ? "orbel-ask-pill-primary" : "orbel-ask-pill", pill.control);
        // Only a minimum: a longer title still widens its pill.
        gtk_widget_set_size_request(widget, int(pill.minWidth), int(v.pillHeight));
        gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
        // Packing from the end reverses the order: of two such pills, the first in the view ends
        // up rightmost.
        if (pill.afterSpacer) {
            gtk_box_pack_end(GTK_BOX(buttonRow), widget, FALSE, FALSE, 0);
        } else {
            gtk_box_pack_start(GTK_BOX(buttonRow), widget, FALSE, FALSE, 0);
        }
    }

    // The toplevel sees a key before the focused widget does. TRUE stops it here; FALSE lets GTK
    // carry on, so that letters reach the field, Tab moves on and Space presses a button.
    g_signal_connect(window, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer data) -> gboolean {
                         auto* self = static_cast<Widgets*>(data);
                         AskPanelWindowDelegate* delegate = self->owner->delegate_;
                         if (!delegate) return FALSE;
                         if (gtk_widget_has_focus(self->entry)) {
                             const EditorCommand command = commandOf(key);
                             // The delegate is not asked about ordinary keys in the field; they go
                             // straight on to the entry.
                             return command != EditorCommand::other && delegate->editorCommand(command);
                         }
                         // With a button focused the delegate gets the key code instead, or -1 for
                         // a key without one.
                         return delegate->keyDown(GdkKeys::keyCodeFor(key->keyval).value_or(-1));
                     }),
                     this);
    // Unmanaged, a click on the panel does not give it the keyboard by itself.
    g_signal_connect(window, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer data) {
                         static_cast<Widgets*>(data)->focus->take();
                         return FALSE;
                     }),
                     this);
    // The container only: the window stays hidden until showAndFocus(), so that setting text or
    // origin can build it unseen.
    gtk_widget_show_all(container);
    // Sized before it is realized: GDK takes a toplevel's size for finding the widget under a click from then on.
    fitToCompositing();
    gtk_widget_realize(window);
    // showAndFocus() and orderOut() use this unchecked, so it has to be set before build()
    // returns.
    focus = owner->placement_.keyboardFocus(window);
    // Compositing can start or stop while the panel exists; margin, shape and position are then
    // worked out again. The id is kept for the destructor.
    compositedHandler = g_signal_connect_swapped(
        gtk_widget_get_screen(window), "composited-changed",
        G_CALLBACK(+[](gpointer data) { static_cast<Widgets*>(data)->fitToCompositing(); }), this);
}

// Keeps a reference, so the placement must outlive the panel. No GTK call is made here.
GtkAskPanelWindow::GtkAskPanelWindow(WindowPlacement& placement) : placement_(placement) {}

// Defined here, where Widgets is complete, as unique_ptr needs to delete it.
GtkAskPanelWindow::~GtkAskPanelWindow() = default;

GtkAskPanelWindow::Widgets& GtkAskPanelWindow::widgets() {
    if (!widgets_) widgets_ = std::make_unique<Widgets>(this);
    return *widgets_;
}

// This and the other const queries do not build the widgets; before first use they answer with
// null, 0, false or an empty string.
void* GtkAskPanelWindow::nativeWindow() const { return widgets_ ? widgets_->window : nullptr; }

double GtkAskPanelWindow::shadowMargin() const { return widgets_ ? widgets_->margin : 0; }

void GtkAskPanelWindow::configure(const AskPanelView& view) {
    // Typed text and visibility go with the old widgets. The origin stays, and the next build
    // places the new window there.
    view_ = view;
    widgets_.reset();  // rebuilt with the new look on next use
}

// Not owned. Null is allowed and makes the handlers do nothing; any other delegate must stay alive
// until it is replaced.
void GtkAskPanelWindow::setDelegate(AskPanelWindowDelegate* delegate) { delegate_ = delegate; }

void GtkAskPanelWindow::setInputText(const std::string& text) {
    gtk_entry_set_text(GTK_ENTRY(widgets().entry), text.c_str());
}

std::string GtkAskPanelWindow::inputText() const {
    return widgets_ ? gtk_entry_get_text(GTK_ENTRY(widgets_->entry)) : "";
}

void GtkAskPanelWindow::setFrameOrigin(Point origin) {
    // Stored first, since place() reads it, as does the build that widgets() may start.
    origin_ = origin;
    widgets().place();
}

Rect GtkAskPanelWindow::frame() const {
    // The container's frame as last asked for, without the shadow's margin; the display server is
    // not consulted.
    return {origin_.x, origin_.y, view_.contentSize.width, view_.contentSize.height};
}

bool GtkAskPanelWindow::isVisible() const { return widgets_ && gtk_widget_get_visible(widgets_->window); }

void GtkAskPanelWindow::showAndFocus() {
    Widgets& w = widgets();
    gtk_widget_show(w.window);
    placement_.raise(w.window);
    w.focus->take();
    gtk_widget_grab_focus(w.entry);
    // After the grab, because focusing an entry can select all its text, and the next key would
    // then replace it. Position -1 puts the caret at the end and drops the selection.
    gtk_editable_set_position(GTK_EDITABLE(w.entry), -1);
}

void GtkAskPanelWindow::orderOut() {
    if (!widgets_) return;
    // The keyboard goes back while the window is still shown. The widgets are kept, so the text is
    // still there at the next showing unless it is set anew.
    widgets_->focus->giveBack();
    gtk_widget_hide(widgets_->window);
}

}  // namespace orbel
