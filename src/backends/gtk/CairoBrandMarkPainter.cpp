/*
 * Paints the brand mark at the size given: its outline is stroked first, then its dots are filled
 * on top. Save and restore give the caller back its colour, line settings and transformation, but
 * not its current path, which cairo keeps outside the saved state.
 */
#include "backends/gtk/CairoBrandMarkPainter.h"

#include <cmath>

namespace orbel {

namespace {

void setColor(cairo_t* cr, const Color& color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

}  // namespace

void paintBrandMark(cairo_t* cr, const OrbelBrandMark& mark, double width, double height) {
    const OrbelBrandMark::Drawing drawing = mark.drawing(width, height);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, drawing.start.x, drawing.start.y);
    for (const PathSegment& segment : drawing.segments) {
        if (segment.kind == PathSegment::Kind::curveTo) {
            cairo_curve_to(cr, segment.control1.x, segment.control1.y, segment.control2.x, segment.control2.y,
                           segment.to.x, segment.to.y);
        } else {
            cairo_line_to(cr, segment.to.x, segment.to.y);
        }
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, drawing.lineWidth);
    setColor(cr, drawing.strokeColor);
    // Stroking also clears the path, so the fill below covers the dots and not the outline.
    cairo_stroke(cr);
    setColor(cr, drawing.dotColor);
    for (const Point& centre : drawing.dotCentres) {
        // Without a new sub-path, cairo would join each arc to the previous dot by a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, centre.x, centre.y, drawing.dotRadius, 0, 2 * M_PI);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace orbel
