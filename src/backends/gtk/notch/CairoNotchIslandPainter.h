#pragma once

#include "notch/NotchBarViewModel.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_region cairo_region_t;

namespace orbel {

// Paints the island's body into its canvas (top-left origin, y down): the shadow, the obsidian fill, the gold glow
// from the top centre and the outline gradient, with the body hanging from the top centre of the canvas.
class CairoNotchIslandPainter {
public:
    explicit CairoNotchIslandPainter(Size canvas) : canvas_(canvas) {}

    // Over a cleared surface. `composited` false leaves out the shadow, which only a compositor can blend.
    void paint(cairo_t* cr, const NotchIslandLook& look, bool composited) const;
    // The rectangle the shape is drawn in: the body plus its ears, at the top centre.
    Rect shapeFrame(const NotchIslandLook& look) const;
    // Adds the island's outline to the current path.
    void addShape(cairo_t* cr, const NotchIslandLook& look) const;
    // The pixels of the body, for a window that cannot be transparent; the caller destroys it.
    cairo_region_t* bodyRegion(const NotchIslandLook& look) const;

private:
    void paintShadow(cairo_t* cr, const NotchIslandLook& look) const;
    Size canvas_;
};

}  // namespace orbel
