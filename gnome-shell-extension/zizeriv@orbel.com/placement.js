/* exported frameOrigin */
'use strict';

// The application places the window's surface; the shell moves its frame. Client-side shadows sit outside the
// frame, so the frame goes where the surface's point lands plus the shadow's width.
function frameOrigin(requested, frameRect, bufferRect) {
    return {
        x: Math.round(requested.x + frameRect.x - bufferRect.x),
        y: Math.round(requested.y + frameRect.y - bufferRect.y),
    };
}
