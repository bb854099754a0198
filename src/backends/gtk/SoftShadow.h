#pragma once

#include <cairo.h>

namespace orbel {

// How a card's shadow falls, in points.
struct SoftShadowLook {
    double cornerRadius = 0;
    double blur = 0;     // how far the shadow's edge fades out
    double offsetY = 0;  // downwards
    double opacity = 0;  // of the darkest part
};

// The soft shadow a card of `cardWidth` × `cardHeight` at (`margin`, `margin`) casts within a surface that has
// `margin` around the card, as an A8 mask at `scale` device pixels per point; the card itself is left clear, so
// that its own translucent background shows no shadow through it. A real blur (three box passes, near a Gaussian)
// of the offset card. The caller destroys the surface.
cairo_surface_t* softShadowMask(double cardWidth, double cardHeight, double margin, int scale,
                                const SoftShadowLook& look);

}  // namespace orbel
