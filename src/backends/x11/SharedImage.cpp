/*
 * Keeps one X image in memory shared with the server and reads rectangles into it. read() has
 * ensureSegment() provide enough room, narrows the image to the rectangle, sends the request, runs
 * the caller's function and then waits for the reply. A segment that is too small is released
 * before a larger one is made, so a pointer from an earlier read does not outlive the next call.
 * Setting up goes in a fixed order (create the image, allocate, map, attach the server), and each
 * failing step undoes the ones before it.
 */
#include "backends/x11/SharedImage.h"

#include "backends/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/XShm.h>
#include <xcb/shm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace orbel {

struct SharedImage::Segment {
    XShmSegmentInfo info{};
    XImage* image = nullptr;
    // The size the memory was allocated for. It is kept apart from the image's own width and
    // height, which read() overwrites each time.
    int capacityWidth = 0;
    int capacityHeight = 0;
};

SharedImage::~SharedImage() { releaseSegment(); }

XImage* SharedImage::read(unsigned long drawable, int x, int y, int width, int height,
                          const std::function<void()>& whileReading) {
    // Keep the segment as large as the largest read so far, so that alternating sizes do not reallocate.
    const int capacityWidth = segment_ ? std::max(width, segment_->capacityWidth) : width;
    // Each side grows by itself: after 800×600, a read of 300×900 asks for 800×900, and a later
    // 800×600 fits without a new segment.
    const int capacityHeight = segment_ ? std::max(height, segment_->capacityHeight) : height;
    if (!ensureSegment(capacityWidth, capacityHeight)) return nullptr;
    XImage* image = segment_->image;
    // XShmGetImage reads image->width × image->height; narrow the image over the same memory for this read.
    image->width = width;
    image->height = height;
    // Rows are packed for this read: 100 pixels of 32 bits make 400 bytes, whatever the capacity's
    // width is.
    image->bytes_per_line = width * (image->bits_per_pixel / 8);
    // Asked through XCB on Xlib's own connection, so that the wait for the pixels can come after `whileReading`.
    xcb_connection_t* connection = XGetXCBConnection(display_);
    XFlush(display_);  // what Xlib was asked before goes out first
    const auto cookie = xcb_shm_get_image(connection, xcb_drawable_t(drawable), std::int16_t(x), std::int16_t(y),
                                          std::uint16_t(width), std::uint16_t(height), ~0u,
                                          XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_shm_seg_t(segment_->info.shmseg), 0);
    xcb_flush(connection);
    if (whileReading) {
        whileReading();
        // Sends what the callback left in Xlib's buffer; otherwise it could sit there while the
        // wait below blocks.
        XFlush(display_);
    }
    xcb_generic_error_t* error = nullptr;
    // An error for this request comes back through `error` and not through Xlib's error handler,
    // so no X11ErrorTrap is needed here.
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(connection, cookie, &error);
    const bool read = reply && !error;
    std::free(reply);
    std::free(error);
    return read ? image : nullptr;
}

bool SharedImage::ensureSegment(int width, int height) {
    if (segment_ && width <= segment_->capacityWidth && height <= segment_->capacityHeight) return true;
    // From here until the end segment_ is null, so after any failure below the next read starts
    // afresh.
    releaseSegment();
    const int screen = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen);
    XVisualInfo info;
    // The default visual fits just the default depth; another depth needs a TrueColor visual of
    // its own.
    if (depth_ != DefaultDepth(display_, screen)) {
        if (!XMatchVisualInfo(display_, screen, depth_, TrueColor, &info)) return false;
        visual = info.visual;
    }
    auto* segment = new Segment;
    segment->image = XShmCreateImage(display_, visual, unsigned(depth_), ZPixmap, nullptr, &segment->info,
                                     unsigned(width), unsigned(height));
    if (!segment->image) {
        delete segment;
        return false;
    }
    // The image was created at full capacity, so its bytes_per_line is that of the widest row the
    // segment must hold.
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
    bool attached = segment->info.shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
        X11ErrorTrap trap(display_);
        // XShmAttach only reports that the request was sent. failed() waits for the server, which
        // is where a refusal, as from a remote server, shows up.
        attached = XShmAttach(display_, &segment->info) && !trap.failed();
    }
    if (!attached) {
        if (segment->info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment->info.shmaddr);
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

void SharedImage::releaseSegment() {
    if (!segment_) return;
    XShmDetach(display_, &segment_->info);
    // Waits until the server has handled the detach before the memory is unmapped on this side.
    XSync(display_, False);
    shmdt(segment_->info.shmaddr);
    // The mapping is gone, so the image must not keep pointing at it when it is destroyed.
    segment_->image->data = nullptr;
    XDestroyImage(segment_->image);
    delete segment_;
    segment_ = nullptr;
}

}  // namespace orbel
