/*
 * Draws a widget's own content scaled and brightened, with both values held in a WidgetSpring that
 * is stored on the widget as object data. makeTransformable attaches that data and the draw
 * handler, so it has to run before transformTo or enter, which look the data up and dereference it
 * directly. makeTactile does both jobs for a button, turning its pressed state into a target
 * transform.
 */
#include "backends/gtk/notch/NotchLabelTransforms.h"

#include "backends/gtk/WidgetSpring.h"

#include <gtk/gtk.h>

namespace orbel::notch_transforms {

namespace {

constexpr const char* kKey = "orbel-label-transform";

struct Transformable {
    WidgetSpring spring;
    NotchScaleAnchor anchor;
};

Transformable& transformableOf(GtkWidget* widget) {
    return *static_cast<Transformable*>(g_object_get_data(G_OBJECT(widget), kKey));
}

gboolean drawTransformed(GtkWidget* widget, cairo_t* cr, gpointer data) {
    const auto* transformable = static_cast<Transformable*>(data);
    const auto values = transformable->spring.values();
    const NotchLabelTransform transform{values[0], values[1]};
    if (transform == NotchLabelTransform{}) return FALSE;
    // The class's draw is called directly, not through the signal, so this handler is not entered
    // a second time.
    paintTransformed(cr, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget), transform,
                     transformable->anchor,
                     [widget](cairo_t* content) { GTK_WIDGET_GET_CLASS(widget)->draw(widget, content); });
    return TRUE;  // the class has drawn, under the transform
}

}  // namespace

void paintTransformed(cairo_t* cr, double width, double height, NotchLabelTransform transform, NotchScaleAnchor anchor,
                      const std::function<void(cairo_t*)>& paint) {
    const double anchorY = anchor == NotchScaleAnchor::top ? 0 : height / 2;
    cairo_save(cr);
    cairo_translate(cr, width / 2, anchorY);
    cairo_scale(cr, transform.scale, transform.scale);
    // Moving the anchor to the origin, scaling and moving back keeps the anchor still. With width
    // 100 and scale 0.9, x = 0 lands on 50 - 0.9 × 50 = 5.
    cairo_translate(cr, -width / 2, -anchorY);
    if (transform.brightness <= 0) {
        paint(cr);
        cairo_restore(cr);
        return;
    }
    // The label is flattened into a group first, so that the brightness is added once to the
    // finished picture and the same picture can serve as the mask.
    cairo_push_group(cr);
    paint(cr);
    cairo_pattern_t* label = cairo_pop_group(cr);
    cairo_set_source(cr, label);
    cairo_paint(cr);
    // The brightness is added to every colour of the label, in proportion to how much of a pixel it covers.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_set_source_rgba(cr, 1, 1, 1, transform.brightness);
    cairo_mask(cr, label);
    cairo_pattern_destroy(label);
    cairo_restore(cr);
}

void makeTransformable(GtkWidget* widget, NotchScaleAnchor anchor) {
    auto* transformable = new Transformable{{widget, {1, 0}}, anchor};
    // The widget owns the Transformable; the draw handler below borrows the same pointer.
    g_object_set_data_full(
        G_OBJECT(widget), kKey, transformable, +[](gpointer data) { delete static_cast<Transformable*>(data); });
    g_signal_connect(widget, "draw", G_CALLBACK(drawTransformed), transformable);
}

void transformTo(GtkWidget* widget, NotchLabelTransform target, std::optional<Spring> spring) {
    transformableOf(widget).spring.moveTo({target.scale, target.brightness}, spring);
}

void enter(GtkWidget* widget, NotchEntrance entrance, Spring spring) {
    // Without a spring the first call jumps to the entrance scale, which gives the second call its
    // starting point.
    transformTo(widget, {entrance.scale, 0}, std::nullopt);
    transformTo(widget, {}, spring);
}

void makeTactile(GtkWidget* button, NotchTactileButtonStyle style) {
    makeTransformable(button);
    g_signal_connect_data(
        button, "state-flags-changed", G_CALLBACK(+[](GtkWidget* widget, GtkStateFlags, gpointer data) {
            // The signal passes the previous flags and fires for other changes such as hover too,
            // so the pressed state is read afresh.
            const bool pressed = gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_ACTIVE;
            transformTo(widget, static_cast<NotchTactileButtonStyle*>(data)->transform(pressed),
                        NotchTactileButtonStyle::kPressSpring);
        }),
        new NotchTactileButtonStyle(style),
        +[](gpointer data, GClosure*) { delete static_cast<NotchTactileButtonStyle*>(data); }, GConnectFlags(0));
}

}  // namespace orbel::notch_transforms
