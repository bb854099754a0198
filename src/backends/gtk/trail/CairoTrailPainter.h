#pragma once

#include "platform/TrailSurface.h"

typedef struct _cairo cairo_t;

namespace orbel {

// Paints a trail drawing over a cleared surface `height` units high; the drawing's y grows upwards, cairo's
// downwards.
void paintTrail(cairo_t* cr, const TrailDrawing& drawing, double height);

}  // namespace orbel
