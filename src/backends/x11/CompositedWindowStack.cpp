/*
 * Rebuilds part of a root window picture as it would look without certain windows. It takes the
 * window stack, turns the given windows into children of the root, and marks the picture's pixels
 * that they paint. The other windows' pixmaps are then laid over each other, bottom first, in a
 * separate bitmap covering the marked area. Only after every marked pixel is known to have an
 * opaque result is anything copied back, so each failure on the way leaves the caller's picture as
 * it was. One X error trap spans the whole run and is checked between the stages.
 */
#include "backends/x11/CompositedWindowStack.h"

#include "backends/x11/X11ErrorTrap.h"
#include "platform/Bitmap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

namespace orbel {

namespace {

// Right and bottom edges are exclusive. Where two boxes do not meet, the size is clamped to 0: x
// ranges 0 to 10 and 30 to 40 give left 30, right 10, width 0. The position then means nothing, so
// check empty() first.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    Box intersected(const Box& other) const {
        const int left = std::max(x, other.x), top = std::max(y, other.y);
        const int right = std::min(x + width, other.x + other.width);
        const int bottom = std::min(y + height, other.y + other.height);
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
};

struct Layer {
    Window window;
    Box box;  // root pixels, border included
    int depth;
};

// The child of the root that holds `window`: itself, or the frame a window manager put around it.
Window topLevelOf(Display* display, Window window) {
    const Window root = DefaultRootWindow(display);
    for (;;) {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // The query fails when the window is gone. The 0 returned here is never added to the set
        // of removed windows.
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        // The root itself has parent 0, which also ends the climb. For a client inside a frame,
        // the first pass steps up to the frame and the second returns it.
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

// The viewable windows on the root, bottom first.
std::optional<std::vector<Layer>> stackedLayers(const XcbWindowQueries& windows) {
    const auto stack = windows.viewableStack();
    if (!stack) return std::nullopt;
    std::vector<Layer> layers;
    layers.reserve(stack->size());
    for (const auto& w : *stack) layers.push_back({w.window, {w.x, w.y, w.width, w.height}, w.depth});
    return layers;
}

// An image read into a shared segment belongs to the segment; one read over the connection to its holder.
using Pixels = std::unique_ptr<XImage, void (*)(XImage*)>;

void keep(XImage*) {}
void destroy(XImage* image) { XDestroyImage(image); }

// The window's own pixels over `part` (root pixels), from its pixmap, through `shared` where given; null when they
// cannot be read.
Pixels windowPixels(Display* display, SharedImage* shared, const Layer& layer, const Box& part) {
    // Each call names the pixmap anew, and a window that is not redirected raises an X error,
    // which the caller's trap collects.
    const Pixmap content = XCompositeNameWindowPixmap(display, layer.window);
    // The pixmap starts at the border's outer corner, as the layer's box does. For a layer at
    // (100, 50), a part at (120, 50) is read from (20, 0).
    const int x = part.x - layer.box.x, y = part.y - layer.box.y;
    Pixels image = shared ? Pixels(shared->read(content, x, y, part.width, part.height), keep)
                          : Pixels(XGetImage(display, content, x, y, unsigned(part.width), unsigned(part.height),
                                             AllPlanes, ZPixmap),
                                   destroy);
    XFreePixmap(display, content);
    // The callers read whole 32-bit words and take alpha from the top byte, so other layouts are
    // refused. The rejected image is still released by its own deleter.
    if (image && (image->bits_per_pixel != 32 || image->byte_order != LSBFirst)) return Pixels(nullptr, keep);
    return image;
}

// Rows are found by their length in bytes, since a row may be padded beyond its pixels.
const std::uint32_t* rowOf(const XImage* image, int y) {
    return reinterpret_cast<const std::uint32_t*>(image->data + std::size_t(y) * image->bytes_per_line);
}

// Only a bounding shape counts; a clip shape alone does not.
bool shaped(Display* display, Window window) {
    Bool bounding = False, clip = False;
    int bx, by, cx, cy;
    unsigned bw, bh, cw, ch;
    return XShapeQueryExtents(display, window, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch) && bounding;
}

// Porter-Duff over on premultiplied 8-bit channels, rounded as the X server's renderer rounds.
std::uint32_t over(std::uint32_t source, std::uint32_t below) {
    // Worked example: 0x80400000 over opaque white has inverse 127. Each channel below gives t =
    // 255 * 127 + 128 = 32513, which comes to 127, so the result is 0xFFBF7F7F.
    const std::uint32_t inverse = 255 - (source >> 24);
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t t = ((below >> shift) & 0xFF) * inverse + 0x80;
        const std::uint32_t channel = ((source >> shift) & 0xFF) + ((t + (t >> 8)) >> 8);
        // A source whose colour exceeds its alpha could pass 255 and carry into the next channel
        // without this limit.
        result |= std::min<std::uint32_t>(channel, 255) << shift;
    }
    return result;
}

}  // namespace

bool CompositedWindowStack::removeWindows(std::uint32_t* pixels, int width, int height, int x, int y,
                                          const std::vector<unsigned long>& windows) {
    if (width <= 0 || height <= 0 || windows.empty()) return true;
    X11ErrorTrap trap(display_);
    const auto layers = stackedLayers(windows_);
    if (!layers || trap.failed()) return false;
    // Our windows are mostly children of the root already, which the stack shows without a question to the server.
    std::set<Window> removed;
    for (unsigned long window : windows) {
        const bool onRoot = std::any_of(layers->begin(), layers->end(), [&](const Layer& l) { return l.window == window; });
        // Several windows may share one top-level window; the set keeps it once.
        if (const Window top = onRoot ? window : topLevelOf(display_, window)) removed.insert(top);
    }
    if (trap.failed()) return false;

    // Which pixels to repaint, within the part of the picture that the removed windows cross. Where a translucent
    // window of ours is wholly clear the compositor shows what lies beneath already: only what it paints is
    // repainted.
    const Box area{x, y, width, height};
    // The bounds start inside out, so the first crossing window sets all four. If none crosses the
    // area they stay that way, and the picture is already right.
    int scopeLeft = x + area.width, scopeTop = y + area.height, scopeRight = x, scopeBottom = y;
    for (const Layer& layer : *layers) {
        const Box part = layer.box.intersected(area);
        if (!removed.count(layer.window) || part.empty()) continue;
        scopeLeft = std::min(scopeLeft, part.x);
        scopeTop = std::min(scopeTop, part.y);
        scopeRight = std::max(scopeRight, part.x + part.width);
        scopeBottom = std::max(scopeBottom, part.y + part.height);
    }
    if (scopeRight <= scopeLeft || scopeBottom <= scopeTop) return true;
    const Box scope{scopeLeft, scopeTop, scopeRight - scopeLeft, scopeBottom - scopeTop};
    std::vector<std::uint8_t> toRepaint(std::size_t(scope.width) * scope.height, 0);
    int left = scope.x + scope.width, top = scope.y + scope.height, right = scope.x, bottom = scope.y;
    // Marks columns [first, end) of a line.
    const auto mark = [&](int line, int first, int end) {
        std::fill_n(toRepaint.begin() + std::ptrdiff_t(std::size_t(line - scope.y) * scope.width + (first - scope.x)),
                    end - first, std::uint8_t(1));
        left = std::min(left, first);
        right = std::max(right, end);
        top = std::min(top, line);
        bottom = std::max(bottom, line + 1);
    };
    for (const Layer& layer : *layers) {
        if (!removed.count(layer.window)) continue;
        const Box part = layer.box.intersected(area);
        if (part.empty()) continue;
        // Without an alpha channel the window paints its whole box, so its pixels need not be
        // read.
        if (layer.depth != 32) {
            for (int line = part.y; line < part.y + part.height; ++line) mark(line, part.x, part.x + part.width);
            continue;
        }
        const Pixels own = windowPixels(display_, translucent_, layer, part);
        if (!own) return false;
        for (int line = 0; line < part.height; ++line) {
            const std::uint32_t* source = rowOf(own.get(), line);
            // Finds runs of pixels with some alpha: alphas 0, 0, 5, 255, 0 mark columns [2, 4).
            // The last run may be empty, when the line ends in clear pixels.
            for (int column = 0; column < part.width;) {
                while (column < part.width && !(source[column] >> 24)) ++column;
                const int first = column;
                while (column < part.width && (source[column] >> 24)) ++column;
                if (column > first) mark(part.y + line, part.x + first, part.x + column);
            }
        }
    }
    if (right <= left || bottom <= top) return !trap.failed();
    const Box repaint{left, top, right - left, bottom - top};
    // The marks are laid out by scope, while callers count from repaint. With scope.x 100 and
    // repaint.x 110, column 5 is found at 15 in its line.
    const auto marked = [&](int row, int column) {
        return toRepaint[std::size_t(repaint.y - scope.y + row) * scope.width + (repaint.x - scope.x + column)] != 0;
    };

    Bitmap beneath(repaint.width, repaint.height);
    // Set once an opaque pixel has been laid down; from then on the pixel beneath stays opaque,
    // whatever is blended over it.
    std::vector<std::uint8_t> covered(std::size_t(repaint.width) * repaint.height, 0);
    for (const Layer& layer : *layers) {
        if (removed.count(layer.window)) continue;
        const Box part = layer.box.intersected(repaint);
        if (part.empty()) continue;
        if (shaped(display_, layer.window)) return false;
        const bool translucent = layer.depth == 32;
        const Pixels image = windowPixels(display_, translucent ? translucent_ : opaque_, layer, part);
        if (!image) return false;
        for (int line = 0; line < part.height; ++line) {
            const std::uint32_t* source = rowOf(image.get(), line);
            const int by = part.y - repaint.y + line;
            for (int column = 0; column < part.width; ++column) {
                const int bx = part.x - repaint.x + column;
                const std::size_t at = std::size_t(by) * repaint.width + bx;
                // Skipping a see-through pixel with nothing opaque under it loses nothing: a
                // higher opaque window would hide it anyway, and without one the final check
                // fails.
                if (translucent && (source[column] >> 24) != 0xFF) {
                    if (!covered[at]) continue;  // over the background: resolved below
                    beneath.pixels[at] = over(source[column], beneath.pixels[at]);
                } else {
                    beneath.pixels[at] = source[column] | 0xFF000000u;
                    covered[at] = 1;
                }
            }
        }
    }
    if (trap.failed()) return false;

    // A separate pass before any writing, because a gap found halfway through copying would leave
    // the picture half changed. Gaps at unmarked pixels do not matter.
    for (int row = 0; row < repaint.height; ++row) {
        for (int column = 0; column < repaint.width; ++column) {
            if (marked(row, column) && !covered[std::size_t(row) * repaint.width + column]) return false;
        }
    }
    for (int row = 0; row < repaint.height; ++row) {
        // The picture starts at (x, y) on the root: with x 100 and repaint.x 130, copying starts
        // 30 words into the row.
        std::uint32_t* line = pixels + std::size_t(repaint.y - y + row) * width + (repaint.x - x);
        const std::uint32_t* under = beneath.pixels.data() + std::size_t(row) * repaint.width;
        for (int column = 0; column < repaint.width; ++column) {
            if (marked(row, column)) line[column] = under[column];
        }
    }
    return true;
}

}  // namespace orbel
