#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace orbel {

// Puts pixels painted beforehand straight into a shown window, past the toolkit's repaint, which on some display
// servers costs the server a scratch buffer and several requests for each small update.
class WindowPixels {
public:
    virtual ~WindowPixels() = default;
    // An ARGB32 image (premultiplied, cairo's layout) with its top-left at (x, y), window pixels; whether it went in
    // (not while the window is unmapped, nor in a window whose depth the image does not fit).
    virtual bool put(cairo_surface_t* image, int x, int y) = 0;
};

}  // namespace orbel
