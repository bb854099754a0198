/*
 * Takes pixels off the root window along two paths. grab() tries the shared segment first and, if
 * that yields nothing, gives it up for good and asks again with XGetImage; both paths end in
 * toBitmap(), which copies into opaque 0xAARRGGBB. lend() skips the copy and hands out the
 * segment's own memory, and while lent_ is set grab() takes the plain path so that those pixels
 * are not overwritten.
 */
#include "platform/linux/RootWindowGrabber.h"

#include "platform/linux/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace orbel {

struct RootWindowGrabber::Segment {
    XShmSegmentInfo info{};
    XImage* image = nullptr;
    // The size the segment was allocated for; readShared() narrows the image's own width and
    // height, so they cannot tell it.
    int capacityWidth = 0;
    int capacityHeight = 0;
};

namespace {

// Counts the zero bits below the mask: 0xFF00 gives 8. An empty mask gives 0 instead of looping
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
            std::uint32_t* out = &bitmap.at(0, y);
            // At depth 24 the top byte of a pixel carries no colour and may hold anything, so
            // alpha is forced to 0xFF.
            for (int x = 0; x < width; ++x) out[x] = row[x] | 0xFF000000u;
        }
        return bitmap;
    }
    const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask), bs = shiftOf(image->blue_mask);
    const unsigned long rm = image->red_mask >> rs, gm = image->green_mask >> gs, bm = image->blue_mask >> bs;
    // Stretches a channel to 0..255: with a 5-bit mask max is 31, so 31 gives 255 and 16 gives
    // 131. A channel without a mask gives 0.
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

RootWindowGrabber::RootWindowGrabber(Display* display) : display_(display), shared_(XShmQueryExtension(display)) {}

// Releasing makes X calls, so the display must still be open here.
RootWindowGrabber::~RootWindowGrabber() { releaseSegment(); }

void RootWindowGrabber::disableSharedMemory() {
    releaseSegment();
    shared_ = false;
}

bool RootWindowGrabber::inRoot(int x, int y, int width, int height) const {
    const int rootWidth = DisplayWidth(display_, DefaultScreen(display_));
    const int rootHeight = DisplayHeight(display_, DefaultScreen(display_));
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

bool RootWindowGrabber::ensureSegment(int width, int height) {
    if (segment_ && width <= segment_->capacityWidth && height <= segment_->capacityHeight) return true;
    releaseSegment();
    auto* segment = new Segment;
    const int screen = DefaultScreen(display_);
    segment->image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                                     nullptr, &segment->info, width, height);
    if (!segment->image) {
        delete segment;
        return false;
    }
    const std::size_t bytes = std::size_t(segment->image->bytes_per_line) * std::size_t(height);
    segment->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment->info.shmid < 0) {
        XDestroyImage(segment->image);
        delete segment;
        return false;
    }
    segment->info.shmaddr = segment->image->data = static_cast<char*>(shmat(segment->info.shmid, nullptr, 0));
    // Marked for removal at once: the kernel frees it when the last user detaches, even if this process dies.
    shmctl(segment->info.shmid, IPC_RMID, nullptr);
    segment->info.readOnly = False;
    // shmat reports failure as -1, not null.
    bool attached = segment->info.shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
        // A server that cannot reach the segment answers with an X error, which the trap turns
        // into a plain failure here. Linux lets it attach although the segment is already marked
        // for removal, because this process still holds it.
        X11ErrorTrap trap(display_);
        attached = XShmAttach(display_, &segment->info) && !trap.failed();
    }
    if (!attached) {
        if (segment->info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment->info.shmaddr);
        // The memory came from shmat, not from the image, so the pointer is cleared before the
        // image is destroyed.
        segment->image->data = nullptr;
        XDestroyImage(segment->image);
        delete segment;
        return false;
    }
    segment->capacityWidth = width;
    segment->capacityHeight = height;
    segment_ = segment;
    return true;
}

void RootWindowGrabber::releaseSegment() {
    if (!segment_) return;
    XShmDetach(display_, &segment_->info);
    // Makes sure the server has handled the detach before the memory is unmapped here.
    XSync(display_, False);
    shmdt(segment_->info.shmaddr);
    segment_->image->data = nullptr;
    XDestroyImage(segment_->image);
    delete segment_;
    segment_ = nullptr;
}

std::optional<RootWindowGrabber::LentPixels> RootWindowGrabber::lend(int x, int y, int width, int height) {
    if (!shared_ || lent_ || !inRoot(x, y, width, height)) return std::nullopt;
    XImage* image = readShared(x, y, width, height);
    // Lent pixels get no conversion, so only the direct layout qualifies.
    if (!image || !direct(image)) return std::nullopt;
    lent_ = true;
    // Rows lie width pixels apart, since readShared() sets the pitch to the grab's width. The top
    // byte is as the server left it, not forced to 0xFF as in toBitmap().
    return LentPixels{reinterpret_cast<const std::uint32_t*>(image->data), width, height};
}

XImage* RootWindowGrabber::readShared(int x, int y, int width, int height) {
    // Keep the segment as large as the largest grab so far, so that alternating sizes do not reallocate.
    const int capacityWidth = segment_ ? std::max(width, segment_->capacityWidth) : width;
    // After 800x100, a 100x600 grab asks for 800x600, which then serves both.
    const int capacityHeight = segment_ ? std::max(height, segment_->capacityHeight) : height;
    if (!ensureSegment(capacityWidth, capacityHeight)) return nullptr;
    XImage* image = segment_->image;
    // XShmGetImage reads image->width × image->height; narrow the image over the same memory for this grab.
    image->width = width;
    image->height = height;
    // The server packs rows for the requested width, so the pitch must shrink too: 100 pixels of
    // 32 bits take 400 bytes, whatever the capacity.
    image->bytes_per_line = width * (image->bits_per_pixel / 8);
    X11ErrorTrap trap(display_);
    const bool read = XShmGetImage(display_, DefaultRootWindow(display_), image, x, y, AllPlanes);
    return read && !trap.failed() ? image : nullptr;
}

std::optional<Bitmap> RootWindowGrabber::grabShared(int x, int y, int width, int height) {
    XImage* image = readShared(x, y, width, height);
    if (!image) return std::nullopt;
    return toBitmap(image, width, height);
}

std::optional<Bitmap> RootWindowGrabber::grabPlain(int x, int y, int width, int height) {
    // Without the trap a refused read would go to the X error handler, and Xlib's default one ends
    // the process.
    X11ErrorTrap trap(display_);
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image || trap.failed()) {
        if (image) XDestroyImage(image);
        return std::nullopt;
    }
    Bitmap bitmap = toBitmap(image, width, height);
    XDestroyImage(image);
    return bitmap;
}

}  // namespace orbel
