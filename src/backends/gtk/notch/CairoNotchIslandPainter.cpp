/*
 * Draws the island with cairo, recomputing everything from the look passed in, so the canvas size
 * is the sole state kept between calls. One outline, built from the shape's path elements, serves
 * the shadow, the fill, the glow, the stroke and the window region, which keeps them aligned. The
 * shadow is rendered into a separate coverage mask, blurred on the CPU and laid down first, so the
 * body covers its inner part. Canvas units map one to one onto mask pixels.
 */
#include "backends/gtk/notch/CairoNotchIslandPainter.h"

#include "notch/DynamicNotchShape.h"
#include "notch/NotchPalette.h"

#include <cairo.h>
#include <gdk/gdk.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbel {

namespace {

// Three box blurs of half-width w are close to a Gaussian with variance w (w + 1); the shadow's radius is read as
// twice its deviation.
int boxHalfWidthFor(double radius) { return std::max(0, static_cast<int>(std::lround(radius / 2 - 0.5))); }

// Blurs along one axis with a running sum, so the cost per pixel does not grow with the
// half-width. Samples outside the image count as zero while the divisor stays 2 * half + 1, so
// coverage fades towards the canvas edges. With half = 1, the row 0 0 9 0 0 becomes 0 3 3 3 0.
void boxBlurRows(std::vector<float>& pixels, int width, int height, int half, bool horizontal) {
    std::vector<float> line(std::max(width, height));
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> float& { return horizontal ? pixels[l * width + i] : pixels[i * width + l]; };
        double sum = 0;
        for (int i = -half; i <= half; ++i) sum += (i >= 0 && i < length) ? at(i) : 0;
        for (int i = 0; i < length; ++i) {
            line[i] = static_cast<float>(sum / (2 * half + 1));
            // Once i is written, the window moves from [i - half, i + half] to the one centred on
            // i + 1: sample i - half leaves and i + half + 1 enters.
            const int out = i - half, in = i + half + 1;
            if (out >= 0) sum -= at(out);
            if (in < length) sum += at(in);
        }
        // Results are copied back only after the whole line is done, because the running sum must
        // still subtract the original value of each sample that leaves.
        for (int i = 0; i < length; ++i) at(i) = line[i];
    }
}

}  // namespace

// The ears widen the frame on both sides. A body 524 wide with ears of 14 gives 552, which on a
// canvas of 604 starts at x = 26, so the body itself starts at x = 40.
Rect CairoNotchIslandPainter::shapeFrame(const NotchIslandLook& look) const {
    const double width = look.islandSize.width + 2 * look.topEarRadius;
    return Rect{(canvas_.width - width) / 2, 0, width, look.islandSize.height};
}

// Starts a new path, so a path already pending on the context is dropped. The points go through
// the context's current transform as they are added, so a caller that wants an offset must
// translate first.
void CairoNotchIslandPainter::addShape(cairo_t* cr, const NotchIslandLook& look) const {
    const DynamicNotchShape shape{look.topEarRadius, look.bottomRadius};
    const Rect frame = shapeFrame(look);
    cairo_new_path(cr);
    for (const NotchPathElement& element : shape.path(frame)) {
        switch (element.kind) {
            case NotchPathElement::Kind::moveTo:
                cairo_move_to(cr, element.to.x, element.to.y);
                break;
            case NotchPathElement::Kind::lineTo:
                cairo_line_to(cr, element.to.x, element.to.y);
                break;
            case NotchPathElement::Kind::quadCurveTo: {
                // Cairo draws cubic curves only; a quadratic one is the cubic with controls two thirds of the way
                // from each end towards its control.
                double x0 = 0, y0 = 0;
                // The curve's start is wherever the previous element ended, so a move or line has
                // to come before it. From (0, 0) with control (3, 0) to (3, 3), the cubic controls
                // become (2, 0) and (3, 1).
                cairo_get_current_point(cr, &x0, &y0);
                const Point c = element.control, p = element.to;
                cairo_curve_to(cr, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0), p.x + 2.0 / 3 * (c.x - p.x),
                               p.y + 2.0 / 3 * (c.y - p.y), p.x, p.y);
                break;
            }
            case NotchPathElement::Kind::close:
                cairo_close_path(cr);
                break;
        }
    }
}

void CairoNotchIslandPainter::paintShadow(cairo_t* cr, const NotchIslandLook& look) const {
    if (look.shadowOpacity <= 0) return;
    const int width = static_cast<int>(std::ceil(canvas_.width));
    const int height = static_cast<int>(std::ceil(canvas_.height));
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* mc = cairo_create(mask);
    // The offset goes into the mask, so the blurred result can be laid at the origin. A body 276
    // high with an offset of 14 has its shadow edge at y = 290, where the blur leaves about half
    // the opacity.
    cairo_translate(mc, 0, look.shadowOffsetY);
    addShape(mc, look);
    cairo_fill(mc);
    cairo_destroy(mc);
    cairo_surface_flush(mask);

    // A radius of 26 gives a half-width of 13, a window of 27 pixels; a radius below 2 gives 0 and
    // the shadow stays sharp.
    const int half = boxHalfWidthFor(look.shadowRadius);
    if (half > 0) {
        unsigned char* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        std::vector<float> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[y * width + x] = data[y * stride + x];
        // Floats are kept through all the passes so that rounding to bytes happens once. Three
        // passes of half-width 13 spread the shadow at most 39 pixels along each axis.
        for (int pass = 0; pass < 3; ++pass) {
            boxBlurRows(pixels, width, height, half, true);
            boxBlurRows(pixels, width, height, half, false);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                data[y * stride + x] = static_cast<unsigned char>(std::clamp(pixels[y * width + x], 0.0f, 255.0f));
        cairo_surface_mark_dirty(mask);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, look.shadowOpacity);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_surface_destroy(mask);
}

void CairoNotchIslandPainter::paint(cairo_t* cr, const NotchIslandLook& look, bool composited) const {
    if (look.islandSize.width <= 0 || look.islandSize.height <= 0) return;
    cairo_save(cr);
    if (composited) paintShadow(cr, look);

    const Color fill = NotchPalette::kObsidian;
    addShape(cr, look);
    cairo_set_source_rgba(cr, fill.red, fill.green, fill.blue, fill.alpha);
    // The path is preserved here and after the glow, because the final stroke needs the same
    // outline; that stroke then consumes it.
    cairo_fill_preserve(cr);

    const Rect frame = shapeFrame(look);
    if (look.glowOpacity > 0 && look.glowEndRadius > look.glowStartRadius) {
        const Color gold = NotchPalette::kGold;
        cairo_pattern_t* glow = cairo_pattern_create_radial(frame.midX(), frame.minY(), look.glowStartRadius,
                                                            frame.midX(), frame.minY(), look.glowEndRadius);
        // Both stops use the same gold and differ in alpha alone, so the glow fades out without
        // shifting towards another colour.
        cairo_pattern_add_color_stop_rgba(glow, 0, gold.red, gold.green, gold.blue, look.glowOpacity);
        cairo_pattern_add_color_stop_rgba(glow, 1, gold.red, gold.green, gold.blue, 0);
        cairo_set_source(cr, glow);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(glow);
    }

    // The gradient runs over the frame's height: for a body of 276 it is clear at y = 0, reaches
    // the middle opacity at 138 and the bottom opacity at 276. The edge along the top of the
    // canvas therefore shows no line.
    cairo_pattern_t* outline = cairo_pattern_create_linear(0, frame.minY(), 0, frame.maxY());
    cairo_pattern_add_color_stop_rgba(outline, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(outline, 0.5, 1, 1, 1, look.outlineMiddleOpacity);
    cairo_pattern_add_color_stop_rgba(outline, 1, 1, 1, 1, look.outlineBottomOpacity);
    cairo_set_source(cr, outline);
    cairo_set_line_width(cr, 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
    cairo_pattern_destroy(outline);
    cairo_restore(cr);
}

// A window region has no partial coverage, so the shape is filled without antialiasing into a
// one-bit mask and each pixel is either in or out. The shadow is not part of it.
cairo_region_t* CairoNotchIslandPainter::bodyRegion(const NotchIslandLook& look) const {
    const int width = static_cast<int>(std::ceil(canvas_.width));
    const int height = static_cast<int>(std::ceil(canvas_.height));
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    addShape(cr, look);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
    cairo_surface_destroy(mask);
    return region;
}

}  // namespace orbel
