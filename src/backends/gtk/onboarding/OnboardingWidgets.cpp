/*
 * Builds the labels, buttons and custom-drawn areas of the onboarding window from GTK widgets, and
 * offers a few cairo path helpers. Text gets its look from Pango attributes, a button from a CSS
 * class. A text button is a plain styled button around a styled label, so a new title goes to that
 * child and to the accessible name together. Callbacks are moved to the heap and owned by their
 * signal connection.
 */
#include "backends/gtk/onboarding/OnboardingWidgets.h"

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

// Clamping comes first so that 1.2 ends at 65535 instead of wrapping around in 16 bits; 0.5 gives
// 32768.
guint16 channel(double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

// The caller must unref the list, while the list itself owns the attributes inserted. None is
// given a range, so each covers the whole text, whatever its length.
PangoAttrList* attributesFor(const TextStyle& style) {
    PangoAttrList* list = pango_attr_list_new();
    // An absolute size counts device units times PANGO_SCALE (1024), so 13 becomes 13312 and the
    // font resolution has no say.
    pango_attr_list_insert(list, pango_attr_size_new_absolute(static_cast<int>(std::lround(style.size * PANGO_SCALE))));
    pango_attr_list_insert(list, pango_attr_weight_new(static_cast<PangoWeight>(style.weight)));
    pango_attr_list_insert(list,
                           pango_attr_foreground_new(channel(style.color.red), channel(style.color.green),
                                                     channel(style.color.blue)));
    pango_attr_list_insert(list, pango_attr_foreground_alpha_new(channel(style.color.alpha)));
    if (style.monospace) pango_attr_list_insert(list, pango_attr_family_new("Monospace"));
    return list;
}

}  // namespace

GtkWidget* styledLabel(const std::string& text, const TextStyle& style, bool wrap) {
    GtkWidget* label = gtk_label_new(text.c_str());
    setLabelStyle(label, style);
    if (wrap) {
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        // Breaks between words where it can, and inside a word only when the word alone is too
        // wide.
        gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
        gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
        gtk_label_set_max_width_chars(GTK_LABEL(label), 1);  // the column decides the width
    }
    return label;
}

void setLabelText(GtkWidget* label, const std::string& text) {
    if (text != gtk_label_get_text(GTK_LABEL(label))) gtk_label_set_text(GTK_LABEL(label), text.c_str());
}

void setLabelStyle(GtkWidget* label, const TextStyle& style) {
    PangoAttrList* list = attributesFor(style);
    gtk_label_set_attributes(GTK_LABEL(label), list);
    // The label holds its own reference by now, so ours can go.
    pango_attr_list_unref(list);
}

GtkWidget* styledButton(GtkWidget* child, const char* styleClass) {
    GtkWidget* button = gtk_button_new();
    gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
    gtk_style_context_add_class(gtk_widget_get_style_context(button), styleClass);
    gtk_container_add(GTK_CONTAINER(button), child);
    return button;
}

GtkWidget* textButton(const std::string& title, const TextStyle& style, const char* styleClass) {
    GtkWidget* button = styledButton(styledLabel(title, style), styleClass);
    atk_object_set_name(gtk_widget_get_accessible(button), title.c_str());
    return button;
}

GtkWidget* buttonLabel(GtkWidget* button) { return gtk_bin_get_child(GTK_BIN(button)); }

void setButtonTitle(GtkWidget* button, const std::string& title) {
    setLabelText(buttonLabel(button), title);
    AtkObject* accessible = gtk_widget_get_accessible(button);
    const char* name = atk_object_get_name(accessible);
    // The name may be null, and comparing a std::string with a null pointer is undefined, hence
    // the order of the tests.
    if (!name || title != name) atk_object_set_name(accessible, title.c_str());
}

void onClicked(GtkWidget* button, std::function<void()> handler) {
    // Freed by the connection's destroy notifier, at the latest when the button goes; whatever the
    // handler captures by reference must last as long.
    auto* stored = new std::function<void()>(std::move(handler));
    g_signal_connect_data(
        button, "clicked", G_CALLBACK(+[](GtkWidget*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }),
        stored, +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
        GConnectFlags(0));
}

GtkWidget* paintedArea(int width, int height, std::function<void(cairo_t*, double, double)> paint) {
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, width, height);
    auto* stored = new std::function<void(cairo_t*, double, double)>(std::move(paint));
    g_signal_connect_data(
        area, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer data) -> gboolean {
            (*static_cast<std::function<void(cairo_t*, double, double)>*>(data))(
                cr, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
            // FALSE lets the signal's other handlers run too.
            return FALSE;
        }),
        stored, +[](gpointer data, GClosure*) { delete static_cast<std::function<void(cairo_t*, double, double)>*>(data); },
        GConnectFlags(0));
    return area;
}

void setSourceColor(cairo_t* cr, const Color& color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

void addRoundedRectAt(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // Keeps opposite corners from overlapping: 40 by 20 with radius 15 is drawn with radius 10.
    radius = std::min({radius, width / 2, height / 2});
    // Without a new sub-path, cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    // With y pointing down the angles run clockwise, from the top right corner round to the top
    // left; cairo adds the straight sides between the arcs.
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void addCapsule(cairo_t* cr, double x, double y, double width, double height) {
    addRoundedRectAt(cr, x, y, width, height, height / 2);
}

}  // namespace orbel
