#pragma once

#include "notch/OrbelBrandMark.h"

typedef struct _cairo cairo_t;

namespace orbel {

// Strokes the brand mark into a width × height area at the origin (y down).
void paintBrandMark(cairo_t* cr, const OrbelBrandMark& mark, double width, double height);

}  // namespace orbel
