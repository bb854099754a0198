/*
 * Draws the brand mark in two passes over one cairo context: the outline is stroked first, then
 * the dots are filled on top of it. All geometry and colours come from the mark's own drawing for
 * the given size.
 */
#include "platform/linux/CairoBrandMarkPainter.h"

#include <cairo.h>
#include <glib.h>

namespace orbel {

void paintBrandMark(cairo_t* cr, const OrbelBrandMark& mark, double width, double height) {
    const OrbelBrandMark::Drawing drawing = mark.drawing(width, height);
    cairo_save(cr);
    // A path is not part of what cairo_save keeps, so one left by the caller would otherwise be
    // stroked too.
    cairo_new_path(cr);
    cairo_move_to(cr, drawing.start.x, drawing.start.y);
    for (const PathSegment& segment : drawing.segments) {
        if (segment.kind == PathSegment::Kind::lineTo) {
            cairo_line_to(cr, segment.to.x, segment.to.y);
        } else {
            cairo_curve_to(cr, segment.control1.x, segment.control1.y, segment.control2.x, segment.control2.y,
                           segment.to.x, segment.to.y);
        }
    }
    const Color stroke = drawing.strokeColor;
    cairo_set_source_rgba(cr, stroke.red, stroke.green, stroke.blue, stroke.alpha);
    cairo_set_line_width(cr, drawing.lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    const Color dot = drawing.dotColor;
    cairo_set_source_rgba(cr, dot.red, dot.green, dot.blue, dot.alpha);
    for (const Point& centre : drawing.dotCentres) {
        // Without a new sub-path, cairo_arc would join each dot to the previous one with a
        // straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, centre.x, centre.y, drawing.dotRadius, 0, 2 * G_PI);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace orbel
