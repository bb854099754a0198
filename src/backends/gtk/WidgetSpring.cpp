/*
 * Drives a widget's redraws while its spring values move. A new target starts or replaces the
 * motion and adds a frame callback if none is running; the callback queues redraws until the
 * values settle, then removes itself.
 */
#include "backends/gtk/WidgetSpring.h"

#include <gtk/gtk.h>

namespace orbel {

namespace {

double seconds() { return double(g_get_monotonic_time()) / G_USEC_PER_SEC; }

}  // namespace

void WidgetSpring::moveTo(const std::vector<double>& target, std::optional<Spring> spring) {
    // Repeating the current target leaves a running motion alone, even when no spring is given.
    if (target == animator_.targets()) return;
    if (spring && gtk_widget_get_mapped(widget_)) {
        animator_.animateTo(target, *spring, seconds());
    } else {
        animator_.jumpTo(target);
    }
    gtk_widget_queue_draw(widget_);
    // A callback already running serves the new motion too; after a jump the single redraw above
    // is enough.
    if (!tick_ && !animator_.isSettled(seconds()))
        tick_ = gtk_widget_add_tick_callback(widget_, GtkTickCallback(&WidgetSpring::onTick), this, nullptr);
}

std::vector<double> WidgetSpring::values() const { return animator_.valuesAt(seconds()); }

int WidgetSpring::onTick(GtkWidget* widget, void*, void* data) {
    auto* self = static_cast<WidgetSpring*>(data);
    gtk_widget_queue_draw(widget);
    if (!self->animator_.isSettled(seconds())) return G_SOURCE_CONTINUE;
    // At rest exactly, so that a transform at rest draws the widget untouched.
    self->animator_.jumpTo(self->animator_.targets());
    self->tick_ = 0;
    return G_SOURCE_REMOVE;
}

}  // namespace orbel
