#pragma once

#include "notch/OrbelBrandMark.h"

#include <cairo.h>

namespace orbel {

// Strokes the brand mark into a width × height area whose top-left corner is the current origin of `cr`.
void paintBrandMark(cairo_t* cr, const OrbelBrandMark& mark, double width, double height);

}  // namespace orbel
