#include "backends/gtk/trail/CairoTrailPainter.h"

#include <cairo.h>

namespace orbel {

void paintTrail(cairo_t* cr, const TrailDrawing& drawing, double height) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (const TrailPaint& paint : drawing.paints) {
        if (paint.points.empty()) continue;
        cairo_new_path(cr);
        cairo_move_to(cr, paint.points.front().x, height - paint.points.front().y);
        for (std::size_t i = 1; i < paint.points.size(); ++i) {
            cairo_line_to(cr, paint.points[i].x, height - paint.points[i].y);
        }
        if (paint.closed) cairo_close_path(cr);
        cairo_set_source_rgba(cr, paint.color.red, paint.color.green, paint.color.blue, paint.color.alpha);
        if (paint.kind == TrailPaint::Kind::fill) {
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, paint.lineWidth);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace orbel
