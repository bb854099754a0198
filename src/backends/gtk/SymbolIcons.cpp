/*
 * Turns symbol names into the desktop's symbolic icons, either as an image widget or painted
 * straight into a cairo context. Both ways go through the same name table; painting also asks the
 * default icon theme for the file, recolours it and stops quietly at the first step that yields
 * nothing.
 */
#include "backends/gtk/SymbolIcons.h"

#include <cstring>

namespace orbel {

namespace {

struct SymbolIcon {
    const char* symbol;
    const char* icon;
};

constexpr SymbolIcon kSymbols[] = {
    {"checkmark", "object-select-symbolic"},
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"gearshape.fill", "emblem-system-symbolic"},
    {"arrow.right", "go-next-symbolic"},
};

}  // namespace

const char* symbolicIconFor(const char* symbolName) {
    for (const SymbolIcon& entry : kSymbols) {
        // The whole name has to match, case included: "checkmark" does not find
        // "checkmark.circle.fill".
        if (std::strcmp(entry.symbol, symbolName) == 0) return entry.icon;
    }
    return nullptr;
}

GtkWidget* symbolImage(const char* symbolName, int size) {
    GtkWidget* image = gtk_image_new_from_icon_name(symbolicIconFor(symbolName), GTK_ICON_SIZE_BUTTON);
    // The pixel size takes precedence over the GTK_ICON_SIZE_BUTTON given above.
    gtk_image_set_pixel_size(GTK_IMAGE(image), size);
    return image;
}

void paintSymbol(cairo_t* cr, GtkWidget* widget, const char* symbolName, int size, const Color& color, double x,
                 double y) {
    const char* icon = symbolicIconFor(symbolName);
    if (!icon) return;
    const int scale = gtk_widget_get_scale_factor(widget);
    GtkIconInfo* info = gtk_icon_theme_lookup_icon_for_scale(gtk_icon_theme_get_default(), icon, size, scale,
                                                             GTK_ICON_LOOKUP_FORCE_SIZE);
    if (!info) return;
    const GdkRGBA rgba{color.red, color.green, color.blue, color.alpha};
    GdkPixbuf* pixbuf = gtk_icon_info_load_symbolic(info, &rgba, nullptr, nullptr, nullptr, nullptr, nullptr);
    g_object_unref(info);
    if (!pixbuf) return;
    // The surface carries the same scale as the lookup: size 16 at scale 2 loads 32 pixels and
    // paints them over 16 units, sharp on a dense screen.
    cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf, scale, nullptr);
    cairo_set_source_surface(cr, surface, x, y);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
    g_object_unref(pixbuf);
}

}  // namespace orbel
