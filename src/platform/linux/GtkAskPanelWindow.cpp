/*
 * Shows the ask panel as an undecorated GTK window with a text field, a send button and a row of
 * pills, all laid out from the configured view. The widgets are built on first use and dropped by
 * configure(), so a new look takes effect at the next call that needs the window. Clicks and key
 * presses go to the delegate, which is looked up at the moment of the event and may therefore be
 * set before or after the window is built. Configure first, then set text and position, then show.
 */
#include "platform/linux/GtkAskPanelWindow.h"

#include "platform/Keyboard.h"
#include "platform/linux/AskPanelStyle.h"
#include "platform/linux/DesktopCoordinates.h"
#include "platform/linux/GdkScreens.h"
#include "platform/linux/RoundedWindowShape.h"
#include "platform/linux/X11Keyboard.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace orbel {

namespace {

// Turns a key press into the field's editing command. Alt is tested before Control, so
// Alt+Control+Return counts as Alt+Return; Shift has no effect, so Shift+Return is a plain newline
// command.
EditorCommand commandOf(const GdkEventKey* key) {
    if (key->keyval == GDK_KEY_Escape) return EditorCommand::cancelOperation;
    if (key->keyval != GDK_KEY_Return && key->keyval != GDK_KEY_KP_Enter) return EditorCommand::other;
    if (key->state & GDK_MOD1_MASK) return EditorCommand::insertNewlineIgnoringFieldEditor;
    if (key->state & GDK_CONTROL_MASK) return EditorCommand::insertLineBreak;
    return EditorCommand::insertNewline;
}

// The name is what style sheet rules select the widget by; returning the widget lets creation and
// naming share one expression.
GtkWidget* styled(GtkWidget* widget, const char* name) {
    gtk_widget_set_name(widget, name);
    return widget;
}

}  // namespace

// Everything that lives and dies with one built window. Signal handlers hold a plain pointer to
// this object, and it holds one to its owner, so neither may move while the window exists.
struct GtkAskPanelWindow::Widgets {
    GtkAskPanelWindow* owner;
    GtkWidget* window = nullptr;
    GtkWidget* entry = nullptr;
    GtkCssProvider* css = nullptr;

    explicit Widgets(GtkAskPanelWindow* panel) : owner(panel) { build(); }
    ~Widgets() {
        // GTK keeps a toplevel window alive until it is destroyed; this also takes down the field
        // and buttons inside it.
        gtk_widget_destroy(window);
        g_object_unref(css);
    }

    void build();
    GtkWidget* button(const std::string& title, const char* name, AskPanelControl control);
    void shapeWhenNotComposited();
    void drawPlaceholder(GtkWidget* field, cairo_t* cr) const;
};

void GtkAskPanelWindow::Widgets::drawPlaceholder(GtkWidget* field, cairo_t* cr) const {
    // Any typed character hides the placeholder, whether or not the field has the focus.
    if (gtk_entry_get_text_length(GTK_ENTRY(field)) > 0) return;
    const AskPanelView& v = owner->view_;
    PangoLayout* layout = gtk_widget_create_pango_layout(field, v.placeholder.c_str());
    GdkRectangle area;
    gtk_entry_get_text_area(GTK_ENTRY(field), &area);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // Clipping to the text area keeps a long placeholder from running over the send button.
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, v.placeholderColor.red, v.placeholderColor.green, v.placeholderColor.blue,
                          v.placeholderColor.alpha);
    // Centres the line vertically: in an area 20 high, a layout 16 high starts 2 below the top.
    cairo_move_to(cr, area.x, area.y + (area.height - height) / 2.0);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

GtkWidget* GtkAskPanelWindow::Widgets::button(const std::string& title, const char* name, AskPanelControl control) {
    GtkWidget* widget = styled(gtk_button_new_with_label(title.c_str()), name);
    gtk_button_set_relief(GTK_BUTTON(widget), GTK_RELIEF_NONE);
    // Reached with Tab and Shift+Tab, but a click leaves the caret in the field.
    gtk_widget_set_focus_on_click(widget, FALSE);
    // Stored one higher because GObject takes a null value to mean no data: control 0 is stored as
    // 1, and the click handler subtracts 1 again.
    g_object_set_data(G_OBJECT(widget), "orbel-control", GINT_TO_POINTER(static_cast<int>(control) + 1));
    g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkWidget* clicked, gpointer data) {
                         auto* self = static_cast<Widgets*>(data);
                         const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(clicked), "orbel-control")) - 1;
                         if (self->owner->delegate_) {
                             self->owner->delegate_->controlActivated(static_cast<AskPanelControl>(index));
                         }
                     }),
                     this);
    return widget;
}

void GtkAskPanelWindow::Widgets::build() {
    const AskPanelView& v = owner->view_;
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Ask about this");
    gtk_widget_set_name(window, "orbel-ask-panel");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(window), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_stick(GTK_WINDOW(window));
    gtk_window_set_default_size(GTK_WINDOW(window), int(v.contentSize.width), int(v.contentSize.height));
    gtk_widget_set_size_request(window, int(v.contentSize.width), int(v.contentSize.height));
    gtk_widget_set_app_paintable(window, TRUE);
    // The visual has to be chosen before the window is realized. Without one that has an alpha
    // channel, the window stays opaque.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
        gtk_widget_set_visual(window, rgba);
    }
    // Keep the window's own background clear; the container draws the visible shape.
    g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) {
                         // The source operator replaces the pixels; blending a fully transparent
                         // colour over them would change nothing.
                         cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                         cairo_set_source_rgba(cr, 0, 0, 0, 0);
                         cairo_paint(cr);
                         // FALSE lets the drawing go on to the container and its children.
                         return FALSE;
                     }),
                     nullptr);

    css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, askPanelCss(v).c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    GtkWidget* container = styled(gtk_box_new(GTK_ORIENTATION_VERTICAL, int(v.rowGap)), "orbel-ask-container");
    gtk_container_add(GTK_CONTAINER(window), container);

    GtkWidget* inputRow = styled(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, int(v.fieldToSendGap)), "orbel-ask-input-row");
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
    gtk_box_pack_start(GTK_BOX(container), buttonRow, TRUE, TRUE, 0);
    for (const auto& pill : v.pills) {
        GtkWidget* widget =
            button(pill.title, pill.primary ? "orbel-ask-pill-primary" : "orbel-ask-pill", pill.control);
        gtk_widget_set_size_request(widget, int(pill.minWidth), int(v.pillHeight));
        gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
        // Packing from the end fills the row from the right edge inwards, so among several such
        // pills the first listed stands furthest right: A, then B and C after the spacer, show as
        // A, gap, C, B.
        if (pill.afterSpacer) {
            gtk_box_pack_end(GTK_BOX(buttonRow), widget, FALSE, FALSE, 0);
        } else {
            gtk_box_pack_start(GTK_BOX(buttonRow), widget, FALSE, FALSE, 0);
        }
    }

    g_signal_connect(window, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer data) -> gboolean {
                         auto* self = static_cast<Widgets*>(data);
                         AskPanelWindowDelegate* delegate = self->owner->delegate_;
                         if (!delegate) return FALSE;
                         // This handler runs before the window passes the key to the focused
                         // widget, and TRUE stops it there. While the field has the focus, only
                         // the editing commands are offered to the delegate; other keys return
                         // FALSE and are typed as usual.
                         if (gtk_widget_has_focus(self->entry)) {
                             const EditorCommand command = commandOf(key);
                             return command != EditorCommand::other && delegate->editorCommand(command);
                         }
                         // With the focus on a button, the delegate sees each key first, as a key
                         // code, or -1 where the key has none. Keys it declines keep their GTK
                         // meaning, such as Tab moving the focus.
                         return delegate->keyDown(X11Keyboard::keyCodeFor(key->keyval).value_or(-1));
                     }),
                     this);
    // Hiding instead of destroying keeps the widget pointers valid when the window manager closes
    // the panel.
    g_signal_connect(window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    // Shaping waits for this signal because the native window does not exist before it.
    g_signal_connect(
        window, "realize",
        G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<Widgets*>(data)->shapeWhenNotComposited(); }), this);
    // Shows the contents but not the window itself, which stays hidden until showAndFocus().
    gtk_widget_show_all(container);
}

void GtkAskPanelWindow::Widgets::shapeWhenNotComposited() {
    const AskPanelView& v = owner->view_;
    shapeToRoundedCardUnlessComposited(window, int(v.contentSize.width), int(v.contentSize.height), v.cornerRadius);
}

GtkAskPanelWindow::GtkAskPanelWindow() = default;

GtkAskPanelWindow::~GtkAskPanelWindow() = default;

// Builds the window on first need from the view as it is at that moment. Methods that only ask or
// hide test widgets_ instead, so they never create a window.
GtkAskPanelWindow::Widgets& GtkAskPanelWindow::widgets() {
    if (!widgets_) widgets_ = std::make_unique<Widgets>(this);
    return *widgets_;
}

// Null before the first build and again after configure(), so a pointer obtained earlier must not
// be kept across that call.
void* GtkAskPanelWindow::nativeWindow() const { return widgets_ ? widgets_->window : nullptr; }

void GtkAskPanelWindow::configure(const AskPanelView& view) {
    view_ = view;
    // The typed text and the window's position go with the old widgets, so both have to be set
    // again afterwards.
    widgets_.reset();  // rebuilt with the new look on next use
}

void GtkAskPanelWindow::setDelegate(AskPanelWindowDelegate* delegate) { delegate_ = delegate; }

void GtkAskPanelWindow::setInputText(const std::string& text) {
    gtk_entry_set_text(GTK_ENTRY(widgets().entry), text.c_str());
}

std::string GtkAskPanelWindow::inputText() const {
    return widgets_ ? gtk_entry_get_text(GTK_ENTRY(widgets_->entry)) : "";
}

void GtkAskPanelWindow::setFrameOrigin(Point origin) {
    // Kept as given, so frame() reports the exact origin requested and not the rounded position of
    // the window.
    origin_ = origin;
    const Rect desktop = desktopFromGlobal(Rect{origin.x, origin.y, view_.contentSize.width, view_.contentSize.height},
                                           GdkScreens::primaryDesktopFrame());
    // Rounds to the nearest pixel: 10.6 becomes 11, where a plain cast would give 10.
    gtk_window_move(GTK_WINDOW(widgets().window), int(std::lround(desktop.x)), int(std::lround(desktop.y)));
}

Rect GtkAskPanelWindow::frame() const {
    return {origin_.x, origin_.y, view_.contentSize.width, view_.contentSize.height};
}

bool GtkAskPanelWindow::isVisible() const { return widgets_ && gtk_widget_get_visible(widgets_->window); }

void GtkAskPanelWindow::showAndFocus() {
    GtkWidget* window = widgets().window;
    // Showing comes first because it realizes the window; before that there is no native window to
    // ask for the server time.
    gtk_widget_show(window);
    // A current server time lets the window manager hand focus to a window of an application in the background.
    GdkWindow* native = gtk_widget_get_window(window);
    const guint32 time = native && GDK_IS_X11_WINDOW(native) ? gdk_x11_get_server_time(native) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(GTK_WINDOW(window), time);
    gtk_widget_grab_focus(widgets_->entry);
    // Taking the focus can select the whole text of an entry. Moving the caret to the end clears
    // that selection, so typing adds to the text instead of replacing it.
    gtk_editable_set_position(GTK_EDITABLE(widgets_->entry), -1);
}

void GtkAskPanelWindow::orderOut() {
    // The widgets stay, so the text is still there at the next showing; a panel that was never
    // built needs no hiding.
    if (widgets_) gtk_widget_hide(widgets_->window);
}

}  // namespace orbel
