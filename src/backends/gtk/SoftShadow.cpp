/*
 * Makes an alpha mask of a card's drop shadow: the card's rounded shape is filled at the shadow's
 * offset, blurred in place by repeated box passes over rows and columns, and then the card's own
 * area is cleared. The order matters, as clearing before the blur would let shadow bleed back
 * under the card.
 */
#include "backends/gtk/SoftShadow.h"

#include "backends/gtk/RoundedWindowShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbel {

namespace {

// One box-blur pass along rows (step 1) or columns (step = stride) of an 8-bit plane, with a window of 2r + 1.
void boxPass(unsigned char* data, int count, int lines, int step, int lineStep, int radius) {
    // A copy of the input, since the results overwrite the line while the window still needs the
    // old values.
    std::vector<unsigned char> line(static_cast<std::size_t>(count));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        unsigned char* start = data + std::size_t(l) * lineStep;
        for (int i = 0; i < count; ++i) line[std::size_t(i)] = start[std::size_t(i) * step];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += i >= 0 && i < count ? line[std::size_t(i)] : 0;
        for (int i = 0; i < count; ++i) {
            start[std::size_t(i) * step] = static_cast<unsigned char>((sum + window / 2) / window);
            const int leaving = i - radius, entering = i + radius + 1;
            if (leaving >= 0) sum -= line[std::size_t(leaving)];
            if (entering < count) sum += line[std::size_t(entering)];
        }
    }
}

}  // namespace

cairo_surface_t* softShadowMask(double cardWidth, double cardHeight, double margin, int scale,
                                const SoftShadowLook& look) {
    const int width = int(std::ceil((cardWidth + 2 * margin) * scale));
    const int height = int(std::ceil((cardHeight + 2 * margin) * scale));
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(mask);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, margin, margin + look.offsetY);
    addRoundedRect(cr, cardWidth, cardHeight, look.cornerRadius);
    cairo_set_source_rgba(cr, 0, 0, 0, look.opacity);
    cairo_fill(cr);
    cairo_destroy(cr);

    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    // Three passes of a third of the blur each spread the edge over about the blur's length.
    const int radius = std::max(1, int(std::lround(look.blur * scale / 3)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, width, height, 1, stride, radius);
        boxPass(data, height, width, stride, 1, radius);
    }
    cairo_surface_mark_dirty(mask);

    cr = cairo_create(mask);
    cairo_scale(cr, scale, scale);
    // Without the offset: the hole lies where the card is, not where its shadow was drawn.
    cairo_translate(cr, margin, margin);
    addRoundedRect(cr, cardWidth, cardHeight, look.cornerRadius);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Set last, because the drawing above already scales by hand; with it, users of the mask work
    // in unscaled units.
    cairo_surface_set_device_scale(mask, scale, scale);
    return mask;
}

}  // namespace orbel
