/*
 * Small helpers from which the island's views put together their GTK widgets. The makers return
 * widgets that are already shown and carry their style classes, ready for pack(). The setters
 * later change a widget in place and find the label or image by walking its children, so they rely
 * on the structure the makers built.
 */
#include "backends/gtk/notch/NotchWidgets.h"

#include "backends/gtk/notch/NotchLabelTransforms.h"
#include "backends/gtk/notch/NotchSymbols.h"

#include <gtk/gtk.h>

#include <memory>
#include <sstream>

namespace orbel::notch_widgets {

// Takes several classes separated by spaces; an empty string adds none.
void addClasses(GtkWidget* widget, const std::string& classes) {
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    std::istringstream words(classes);
    std::string word;
    while (words >> word) gtk_style_context_add_class(context, word.c_str());
}

void setClass(GtkWidget* widget, const std::string& name, bool on) {
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    if (on) {
        gtk_style_context_add_class(context, name.c_str());
    } else {
        gtk_style_context_remove_class(context, name.c_str());
    }
}

GtkWidget* label(const std::string& text, const std::string& classes) {
    GtkWidget* widget = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(widget), 0);
    addClasses(widget, classes);
    gtk_widget_show(widget);
    return widget;
}

GtkWidget* symbol(const std::string& symbolName, int pixelSize, const std::string& classes) {
    GtkWidget* image = gtk_image_new();
    setSymbol(image, symbolName, pixelSize);
    addClasses(image, classes);
    gtk_widget_show(image);
    return image;
}

void setSymbol(GtkWidget* image, const std::string& symbolName, int pixelSize) {
    gtk_image_set_from_icon_name(GTK_IMAGE(image), desktopIconFor(symbolName).c_str(), GTK_ICON_SIZE_MENU);
    // The pixel size overrides the menu size named in the call above.
    gtk_image_set_pixel_size(GTK_IMAGE(image), pixelSize);
}

GtkWidget* box(bool horizontal, int spacing, const std::string& classes) {
    GtkWidget* widget = gtk_box_new(horizontal ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL, spacing);
    addClasses(widget, classes);
    gtk_widget_show(widget);
    return widget;
}

GtkWidget* flexibleSpace() {
    GtkWidget* space = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_hexpand(space, TRUE);
    gtk_widget_show(space);
    return space;
}

// The button takes the child as its content and owns a copy of the action, which GTK deletes
// together with the signal connection. Without a style the button gets no tactile effect.
GtkWidget* button(GtkWidget* child, const std::string& classes, std::optional<NotchTactileButtonStyle> style,
                  std::function<void()> pressed) {
    GtkWidget* widget = gtk_button_new();
    gtk_button_set_relief(GTK_BUTTON(widget), GTK_RELIEF_NONE);
    gtk_widget_set_focus_on_click(widget, FALSE);
    gtk_container_add(GTK_CONTAINER(widget), child);
    addClasses(widget, "notch-button " + classes);
    auto* handler = new std::function<void()>(std::move(pressed));
    g_signal_connect_data(
        widget, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
            // Copied first: the action may rebuild the view this button belongs to.
            const auto run = *static_cast<std::function<void()>*>(data);
            if (run) run();
        }),
        handler, +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
        GConnectFlags(0));
    if (style) notch_transforms::makeTactile(widget, *style);
    gtk_widget_show(widget);
    return widget;
}

void pack(GtkWidget* box, GtkWidget* child, bool expand) {
    // The one flag serves as both expand and fill, so a child that gets the spare room also
    // stretches over it.
    gtk_box_pack_start(GTK_BOX(box), child, expand, expand, 0);
}

GtkWidget* symbolTextButton(const std::string& symbolName, int symbolSize, const std::string& text,
                            const std::string& classes, NotchTactileButtonStyle style, std::function<void()> pressed) {
    GtkWidget* row = box(true, 5);
    pack(row, symbol(symbolName, symbolSize, "notch-symbol"));
    pack(row, label(text, "notch-button-text"));
    GtkWidget* widget = button(row, classes, style, std::move(pressed));
    setAccessibleName(widget, text);
    return widget;
}

// Works on buttons made by symbolTextButton(), whose row holds the symbol first and the label
// second. With another child in front, the cast to an image would be wrong.
void setSymbolAndText(GtkWidget* button, const std::string& symbolName, int symbolSize, const std::string& text) {
    GtkWidget* row = gtk_bin_get_child(GTK_BIN(button));
    GList* children = gtk_container_get_children(GTK_CONTAINER(row));
    setSymbol(GTK_WIDGET(children->data), symbolName, symbolSize);
    // Frees just the list; the widgets still belong to the row.
    g_list_free(children);
    setText(button, text);
}

void setAccessibleName(GtkWidget* widget, const std::string& name) {
    atk_object_set_name(gtk_widget_get_accessible(widget), name.c_str());
}

void setTooltip(GtkWidget* widget, const std::string& text) {
    gtk_widget_set_tooltip_text(widget, text.c_str());
}

namespace {

// Searches depth first and returns the first label, or null if there is none. In a
// symbolTextButton() it goes from the button to its row, passes over the image and stops at the
// label.
GtkWidget* firstLabel(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next) found = firstLabel(GTK_WIDGET(child->data));
    g_list_free(children);
    return found;
}

}  // namespace

void setText(GtkWidget* widget, const std::string& text) {
    GtkWidget* target = firstLabel(widget);
    // An unchanged text is not set again, so repeated updates cause no needless work.
    if (target && text != gtk_label_get_text(GTK_LABEL(target))) gtk_label_set_text(GTK_LABEL(target), text.c_str());
    // Done even when no label was found, so a button with just a symbol still gets its name for
    // screen readers.
    if (GTK_IS_BUTTON(widget)) setAccessibleName(widget, text);
}

}  // namespace orbel::notch_widgets
