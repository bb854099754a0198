/* exported frameOrigin, kindOfTitle, kTitles */
'use strict';

// The titles our windows carry, one per kind, so that the shell knows which of the application's windows it places.
var kTitles = {
    'Orbel Zizeriv Ask': 'askPanel',
    'Orbel Zizeriv HUD': 'hud',
    'Orbel Zizeriv Island': 'island',
    'Orbel Zizeriv Trail': 'trail',
};

function kindOfTitle(title) {
    return kTitles[title] ?? null;
}

// The application places the window's surface; the shell moves its frame. Client-side shadows sit outside the
// frame, so the frame goes where the surface's point lands plus the shadow's width.
function frameOrigin(requested, frameRect, bufferRect) {
    return {
        x: Math.round(requested.x + frameRect.x - bufferRect.x),
        y: Math.round(requested.y + frameRect.y - bufferRect.y),
    };
}
