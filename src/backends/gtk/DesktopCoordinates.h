#pragma once

#include "platform/Geometry.h"

namespace orbel {

// The X11 desktop measures from the top-left of the root window with y down; the core measures from the
// bottom-left of the primary display with y up. `primary` is the primary monitor's rectangle in desktop terms.
// All four functions work in the same unit (GDK's logical pixels, which are the core's points).
Rect globalFromDesktop(const Rect& desktop, const Rect& primary);
Rect desktopFromGlobal(const Rect& global, const Rect& primary);
Point globalFromDesktop(Point desktop, const Rect& primary);
Point desktopFromGlobal(Point global, const Rect& primary);

}  // namespace orbel
