#pragma once

#include "platform/Geometry.h"

#include <functional>

namespace orbel {

enum class DragCursor {
    openHand,
    closedHand,
};

// The platform side of dragging the application itself, as a file, into a settings list: the cursor over the
// icon tile and the system drag session.
class AppBundleDrag {
public:
    virtual ~AppBundleDrag() = default;

    // Cursors stack: a push shows the cursor until its pop, after which the one beneath shows again (the open
    // hand over the tile when none is pushed).
    virtual void pushCursor(DragCursor cursor) = 0;
    virtual void popCursor() = 0;
    // Starts a system drag whose payload is the application's own entry as a file, its image the application's
    // icon at 68 × 68 points centred on `pointer` (view coordinates), offering copy, link and generic. `ended`
    // runs once on the main loop, with whether a target accepted the drop.
    virtual void beginFileDrag(Point pointer, std::function<void(bool accepted)> ended) = 0;
};

}  // namespace orbel
