/*
 * Reads pixels of the root window over one of two paths and brings them to 0xAARRGGBB. grab()
 * checks the rectangle, tries the shared segment, and on failure drops shared memory for good and
 * asks for a plain image; both paths end in toBitmap(), which copies. lend() skips that copy and
 * hands out the segment itself, so it accepts just the layout that needs no conversion. The flag
 * lent_ ties the two together: while it is set, grab() takes the plain path and the borrowed
 * pixels stay as they are until giveBack().
 */
#include "backends/x11/RootWindowGrabber.h"

#include "backends/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstring>

namespace orbel {

namespace {

// Position of the mask's lowest set bit: 0xFF00 gives 8. An empty mask gives 0 instead of looping
// forever.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Whether the image's pixels are already 0x__RRGGBB words of this machine.
bool direct(const XImage* image) {
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
           image->blue_mask == 0xFF && image->byte_order == LSBFirst;
}

// Copies an X image into the bitmap's 0xAARRGGBB layout, opaque.
Bitmap toBitmap(XImage* image, int width, int height) {
    Bitmap bitmap(width, height);
    if (direct(image)) {
        for (int y = 0; y < height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(image->data + std::size_t(y) * image->bytes_per_line);
            // Source rows are found through bytes_per_line, since an X image may pad its rows; the
            // top byte is undefined there, so the loop sets it to opaque.
            std::uint32_t* out = &bitmap.at(0, y);
            for (int x = 0; x < width; ++x) out[x] = row[x] | 0xFF000000u;
        }
        return bitmap;
    }
    // Each channel is shifted down and stretched from its own maximum to 255. With a red mask of
    // 0xF800, rs is 11 and rm is 31, so a red of 31 becomes 255 and 16 becomes 16 * 255 / 31 =
    // 131.
    const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask), bs = shiftOf(image->blue_mask);
    const unsigned long rm = image->red_mask >> rs, gm = image->green_mask >> gs, bm = image->blue_mask >> bs;
    // A channel with an empty mask has a maximum of 0; it yields 0 rather than a division by zero.
    auto scale = [](unsigned long v, unsigned long max) { return max ? std::uint32_t(v * 255 / max) : 0u; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            bitmap.at(x, y) = 0xFF000000u | scale((p >> rs) & rm, rm) << 16 | scale((p >> gs) & gm, gm) << 8 |
                              scale((p >> bs) & bm, bm);
        }
    }
    return bitmap;
}

}  // namespace

RootWindowGrabber::RootWindowGrabber(Display* display) : display_(display) {
    // The query tells that the server has the extension, not that it can attach our memory; that
    // shows at the first read, when the segment is made.
    if (XShmQueryExtension(display)) shared_ = std::make_unique<SharedImage>(display, DefaultDepth(display, DefaultScreen(display)));
}

RootWindowGrabber::~RootWindowGrabber() = default;

// Destroys the segment too, so pixels that are still lent out would dangle. grab() gets here just
// when nothing is lent.
void RootWindowGrabber::disableSharedMemory() { shared_.reset(); }

bool RootWindowGrabber::inRoot(int x, int y, int width, int height) const {
    const int rootWidth = DisplayWidth(display_, DefaultScreen(display_));
    const int rootHeight = DisplayHeight(display_, DefaultScreen(display_));
    // The far edges are exclusive: on a root 1920 wide, x = 1900 with width 20 fits and width 21
    // does not. The server answers a read beyond the root with an error.
    return width > 0 && height > 0 && x >= 0 && y >= 0 && x + width <= rootWidth && y + height <= rootHeight;
}

std::optional<Bitmap> RootWindowGrabber::grab(int x, int y, int width, int height) {
    if (!inRoot(x, y, width, height)) return std::nullopt;
    if (shared_ && !lent_) {
        if (auto bitmap = grabShared(x, y, width, height)) return bitmap;
        disableSharedMemory();  // attaching failed, for example on a remote server: stay with the plain path
    }
    return grabPlain(x, y, width, height);
}

std::optional<RootWindowGrabber::LentPixels> RootWindowGrabber::lend(int x, int y, int width, int height,
                                                                     const std::function<void()>& whileReading) {
    // The layout is checked before the read, because `whileReading` must not run for a root whose
    // pixels cannot be lent.
    if (!shared_ || lent_ || !inRoot(x, y, width, height) || !rootIsDirect()) return std::nullopt;
    XImage* image = readShared(x, y, width, height, whileReading);
    if (!image || !direct(image)) return std::nullopt;
    lent_ = true;
    // The rows lie `width` pixels apart because SharedImage::read() sets bytes_per_line to exactly
    // that for 32-bit pixels.
    return LentPixels{reinterpret_cast<std::uint32_t*>(image->data), width, height};
}

bool RootWindowGrabber::rootIsDirect() const {
    const int screen = DefaultScreen(display_);
    const Visual* visual = DefaultVisual(display_, screen);
    int count = 0, bitsPerPixel = 0;
    // Depth does not settle the size of a pixel: a depth of 24 may be stored in 24 or 32 bits. The
    // server's format list gives the size for the root's depth.
    XPixmapFormatValues* formats = XListPixmapFormats(display_, &count);
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == DefaultDepth(display_, screen)) bitsPerPixel = formats[i].bits_per_pixel;
    }
    if (formats) XFree(formats);
    return bitsPerPixel == 32 && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
           visual->blue_mask == 0xFF && ImageByteOrder(display_) == LSBFirst;
}

XImage* RootWindowGrabber::readShared(int x, int y, int width, int height, const std::function<void()>& whileReading) {
    return shared_->read(DefaultRootWindow(display_), x, y, width, height, whileReading);
}

std::optional<Bitmap> RootWindowGrabber::grabShared(int x, int y, int width, int height) {
    XImage* image = readShared(x, y, width, height);
    if (!image) return std::nullopt;
    return toBitmap(image, width, height);
}

std::optional<Bitmap> RootWindowGrabber::grabPlain(int x, int y, int width, int height) {
    // A refused XGetImage raises an X error, which the default handler answers by ending the
    // process.
    X11ErrorTrap trap(display_);
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image || trap.failed()) {
        if (image) XDestroyImage(image);
        return std::nullopt;
    }
    // toBitmap() copies the pixels, so the image can be destroyed right after.
    Bitmap bitmap = toBitmap(image, width, height);
    XDestroyImage(image);
    return bitmap;
}

}  // namespace orbel
