#pragma once

#include "platform/Color.h"
#include "platform/StatusItem.h"

#include <string>

typedef struct _cairo cairo_t;

namespace orbel {

// Paints a glyph drawing with cairo: its path stroked with round caps and joins, then its dots filled.
class CairoGlyphPainter {
public:
    static void paint(cairo_t* cr, const GlyphDrawing& drawing, Color stroke, Color dots);
    // Writes the drawing for a width × height area as an SVG file; answers whether it was written.
    static bool writeSvg(const std::string& path, double width, double height, const GlyphDrawing& drawing,
                         Color colour);
};

}  // namespace orbel
