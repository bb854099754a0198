/*
 * Shifts x by the primary's left edge and mirrors y about its bottom edge. The y formula is its
 * own inverse, so both directions share it.
 */
#include "backends/gtk/DesktopCoordinates.h"

namespace orbel {

Rect globalFromDesktop(const Rect& desktop, const Rect& primary) {
    // A rectangle's origin moves from its top corner to its bottom one, so maxY is mirrored: with
    // the primary's bottom at 1200, a rectangle ending at 300 gets y 900.
    return {desktop.x - primary.x, primary.maxY() - desktop.maxY(), desktop.width, desktop.height};
}

Rect desktopFromGlobal(const Rect& global, const Rect& primary) {
    return {global.x + primary.x, primary.maxY() - global.maxY(), global.width, global.height};
}

Point globalFromDesktop(Point desktop, const Rect& primary) {
    return {desktop.x - primary.x, primary.maxY() - desktop.y};
}

Point desktopFromGlobal(Point global, const Rect& primary) { return {global.x + primary.x, primary.maxY() - global.y}; }

}  // namespace orbel
