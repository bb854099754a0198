/*
 * Draws a glyph on a cairo context, and writes the same drawing to an SVG file by running paint on
 * an SVG surface. Strokes and dots may differ in colour on a context; the file uses one colour for
 * both.
 */
#include "backends/gtk/CairoGlyphPainter.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <numbers>

namespace orbel {

void CairoGlyphPainter::paint(cairo_t* cr, const GlyphDrawing& drawing, Color stroke, Color dots) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, drawing.start.x, drawing.start.y);
    for (const GlyphDrawing::Segment& segment : drawing.segments) {
        if (segment.curve) {
            cairo_curve_to(cr, segment.control1.x, segment.control1.y, segment.control2.x, segment.control2.y,
                           segment.to.x, segment.to.y);
        } else {
            cairo_line_to(cr, segment.to.x, segment.to.y);
        }
    }
    cairo_set_line_width(cr, drawing.lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, stroke.red, stroke.green, stroke.blue, stroke.alpha);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, dots.red, dots.green, dots.blue, dots.alpha);
    for (const Point& centre : drawing.dotCentres) {
        // Starts each dot apart, so that one fill paints them all with no line between them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, centre.x, centre.y, drawing.dotRadius, 0, 2 * std::numbers::pi);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

bool CairoGlyphPainter::writeSvg(const std::string& path, double width, double height, const GlyphDrawing& drawing,
                                 Color colour) {
    // On failure cairo returns a surface in an error state, not null; drawing on it does nothing,
    // and the status check below reports it.
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr, drawing, colour, colour);
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so the status is read only afterwards, while the
    // surface still exists.
    cairo_surface_finish(surface);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace orbel
