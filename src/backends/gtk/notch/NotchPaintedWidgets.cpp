/*
 * Makes drawing areas that paint themselves from a small look structure attached to the widget.
 * The functions that create a widget store its look, the setters for dots and bars change it, and
 * the draw handlers read it back when GTK asks for a frame. All looks share one data key and are
 * cast without a check, so a setter must be given a widget made by its matching creator.
 */
#include "backends/gtk/notch/NotchPaintedWidgets.h"

#include "backends/gtk/CairoBrandMarkPainter.h"
#include "backends/gtk/WidgetSpring.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orbel::notch_painted {

namespace {

struct DotLook {
    double diameter = 0;
    Color fill, glow;
    double glowRadius = 0;
};

struct BarLook {
    Color track, fill;
    bool gradient = false;
    double minimumWidth = 0;
    // Held by pointer because the spring needs the widget, which does not exist yet when the look
    // is first put together.
    std::unique_ptr<WidgetSpring> fraction;
};

void setSource(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

// For a width of 100 and a height of 6 the radius is 3, with the half circles centred at x = 97
// and x = 3. The path is only added, so the caller chooses the source and fills it.
void addCapsule(cairo_t* cr, double width, double height) {
    const double r = std::min(width, height) / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, width - r, r, r, -G_PI / 2, G_PI / 2);
    cairo_arc(cr, r, height - r, r, G_PI / 2, 3 * G_PI / 2);
    cairo_close_path(cr);
}

template <class Look>
Look& lookOf(GtkWidget* widget) {
    return *static_cast<Look*>(g_object_get_data(G_OBJECT(widget), "orbel-look"));
}

template <class Look>
GtkWidget* paintedWidget(Look look, int width, int height, gboolean (*draw)(GtkWidget*, cairo_t*, gpointer)) {
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, width, height);
    // The look is moved to the heap and the widget owns it, so references from lookOf hold only as
    // long as the widget lives.
    g_object_set_data_full(
        G_OBJECT(area), "orbel-look", new Look(std::move(look)),
        +[](gpointer data) { delete static_cast<Look*>(data); });
    g_signal_connect(area, "draw", G_CALLBACK(draw), nullptr);
    gtk_widget_show(area);
    return area;
}

gboolean drawDot(GtkWidget* widget, cairo_t* cr, gpointer) {
    const DotLook& look = lookOf<DotLook>(widget);
    const double cx = gtk_widget_get_allocated_width(widget) / 2.0;
    const double cy = gtk_widget_get_allocated_height(widget) / 2.0;
    const double r = look.diameter / 2;
    if (look.glowRadius > 0 && look.glow.alpha > 0) {
        // The glow keeps its full colour out to half the dot's radius and fades to nothing beyond
        // its edge. For a diameter of 6 and a glow radius of 4 it fades from 1.5 to 7 points; the
        // dot, painted afterwards, covers the inner 3.
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r + look.glowRadius);
        cairo_pattern_add_color_stop_rgba(glow, 0, look.glow.red, look.glow.green, look.glow.blue, look.glow.alpha);
        cairo_pattern_add_color_stop_rgba(glow, 1, look.glow.red, look.glow.green, look.glow.blue, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, cx, cy, r + look.glowRadius, 0, 2 * G_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    setSource(cr, look.fill);
    cairo_arc(cr, cx, cy, r, 0, 2 * G_PI);
    cairo_fill(cr);
    return FALSE;
}

gboolean drawBar(GtkWidget* widget, cairo_t* cr, gpointer) {
    const BarLook& look = lookOf<BarLook>(widget);
    const double width = gtk_widget_get_allocated_width(widget);
    const double height = gtk_widget_get_allocated_height(widget);
    setSource(cr, look.track);
    addCapsule(cr, width, height);
    cairo_fill(cr);
    // The floor applies first and the track's width limits the result. In a track 200 wide with a
    // floor of 6, a fraction of 0.01 gives 6 and not 2, and a fraction of 1.2 gives 200. A spring
    // that overshoots therefore stays within the track.
    const double filled = std::clamp(std::max(look.minimumWidth, width * look.fraction->values()[0]), 0.0, width);
    if (filled <= 0) return FALSE;
    if (look.gradient) {
        // The gradient spans the filled part and not the track, so the full opacity is reached at
        // the fill's own end whatever the share.
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, filled, 0);
        const Color c = look.fill;
        cairo_pattern_add_color_stop_rgba(fade, 0, c.red, c.green, c.blue, c.alpha * 0.85);
        cairo_pattern_add_color_stop_rgba(fade, 1, c.red, c.green, c.blue, c.alpha);
        cairo_set_source(cr, fade);
        addCapsule(cr, filled, height);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    } else {
        setSource(cr, look.fill);
        addCapsule(cr, filled, height);
        cairo_fill(cr);
    }
    return FALSE;
}

gboolean drawBrandMark(GtkWidget* widget, cairo_t* cr, gpointer) {
    const OrbelBrandMark& mark = lookOf<OrbelBrandMark>(widget);
    paintBrandMark(cr, mark, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
    return FALSE;
}

}  // namespace

GtkWidget* dot(double diameter) {
    // Room for the glow around the dot.
    const int side = static_cast<int>(std::ceil(diameter + 10));
    GtkWidget* widget = paintedWidget(DotLook{diameter, {}, {}, 0}, side, side, drawDot);
    gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
    return widget;
}

void setDot(GtkWidget* widget, Color fill, Color glow, double glowRadius) {
    DotLook& look = lookOf<DotLook>(widget);
    // Repeated updates with the same look cost no redraw.
    if (look.fill == fill && look.glow == glow && look.glowRadius == glowRadius) return;
    look.fill = fill;
    look.glow = glow;
    look.glowRadius = glowRadius;
    gtk_widget_queue_draw(widget);
}

GtkWidget* bar(double height, Color track, bool gradient, double minimumWidth) {
    // The width is left open and the bar expands to fill its parent; only the height is requested.
    GtkWidget* widget = paintedWidget(BarLook{track, {}, gradient, minimumWidth, nullptr}, -1,
                                      static_cast<int>(std::ceil(height)), drawBar);
    // Completes the look now that the widget exists. drawBar and setBar dereference the spring, so
    // this has to happen before the widget is handed out. The share starts at 0.
    lookOf<BarLook>(widget).fraction = std::make_unique<WidgetSpring>(widget, std::vector<double>{0});
    gtk_widget_set_hexpand(widget, TRUE);
    return widget;
}

void setBar(GtkWidget* widget, Color fill, double fraction, std::optional<Spring> spring) {
    BarLook& look = lookOf<BarLook>(widget);
    // A new colour needs a redraw of its own, since the share may stay the same. Moving the share
    // is left to the spring, which was given the widget.
    if (look.fill != fill) {
        look.fill = fill;
        gtk_widget_queue_draw(widget);
    }
    look.fraction->moveTo({fraction}, spring);
}

GtkWidget* brandMark(double size, bool inverse) {
    OrbelBrandMark mark;
    mark.size = size;
    mark.inverse = inverse;
    const int side = static_cast<int>(std::ceil(size));
    GtkWidget* widget = paintedWidget(mark, side, side, drawBrandMark);
    gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
    return widget;
}

}  // namespace orbel::notch_painted
