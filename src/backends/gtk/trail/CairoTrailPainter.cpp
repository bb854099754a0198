#include "backends/gtk/trail/CairoTrailPainter.h"

#include <cairo.h>

#include <algorithm>

namespace orbel {

namespace {

struct Bounds {
    double left, top, right, bottom;
};

// Whether the segment's stroke, `reach` wide on either side, can touch the bounds.
bool touches(const Point& a, const Point& b, double height, double reach, const Bounds& clip) {
    return std::max(a.x, b.x) + reach >= clip.left && std::min(a.x, b.x) - reach <= clip.right &&
           std::max(height - a.y, height - b.y) + reach >= clip.top &&
           std::min(height - a.y, height - b.y) - reach <= clip.bottom;
}

// With round caps and joins a stroke covers the union of its segments, each with a disc at either end; so the
// segments that cannot reach the clip are left out, and each unbroken run of the others is stroked as a path of
// its own. A small repaint then costs what its few segments cost, not the whole trail.
void addStrokeWithin(cairo_t* cr, const TrailPaint& paint, double height, const Bounds& clip) {
    const double reach = paint.lineWidth / 2 + 1;
    const auto& points = paint.points;
    const std::size_t segments = points.size() - 1 + (paint.closed && points.size() > 2 ? 1 : 0);
    bool drawing = false;
    for (std::size_t i = 0; i < segments; ++i) {
        const Point& from = points[i];
        const Point& to = points[(i + 1) % points.size()];
        if (!touches(from, to, height, reach, clip)) {
            drawing = false;
            continue;
        }
        if (!drawing) cairo_move_to(cr, from.x, height - from.y);
        cairo_line_to(cr, to.x, height - to.y);
        drawing = true;
    }
}

void addPath(cairo_t* cr, const TrailPaint& paint, double height) {
    cairo_move_to(cr, paint.points.front().x, height - paint.points.front().y);
    for (std::size_t i = 1; i < paint.points.size(); ++i) {
        cairo_line_to(cr, paint.points[i].x, height - paint.points[i].y);
    }
    if (paint.closed) cairo_close_path(cr);
}

}  // namespace

void paintTrail(cairo_t* cr, const TrailDrawing& drawing, double height) {
    cairo_save(cr);
    Bounds clip{};
    cairo_clip_extents(cr, &clip.left, &clip.top, &clip.right, &clip.bottom);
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
        cairo_set_source_rgba(cr, paint.color.red, paint.color.green, paint.color.blue, paint.color.alpha);
        if (paint.kind == TrailPaint::Kind::fill) {
            addPath(cr, paint, height);
            cairo_fill(cr);
        } else {
            addStrokeWithin(cr, paint, height, clip);
            cairo_set_line_width(cr, paint.lineWidth);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace orbel
