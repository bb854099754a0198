#pragma once

#include "platform/Bitmap.h"
#include "backends/x11/SharedImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

typedef struct _XDisplay Display;
typedef struct _XImage XImage;

namespace orbel {

// Reads rectangles of the X root window, in root pixels. Uses MIT-SHM with one shared segment that it keeps and
// reuses (a new segment per grab costs more than the grab), growing it only for a larger rectangle; falls back to
// XGetImage when the server offers no MIT-SHM or attaching fails. Main thread only.
class RootWindowGrabber {
public:
    // Pixels read into the shared segment, in place: 32-bit 0x__RRGGBB (the top byte undefined), rows top to bottom
    // and `width` pixels apart. The borrower may change them.
    struct LentPixels {
        std::uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit RootWindowGrabber(Display* display);
    ~RootWindowGrabber();
    RootWindowGrabber(const RootWindowGrabber&) = delete;
    RootWindowGrabber& operator=(const RootWindowGrabber&) = delete;

    // None when the rectangle is empty, leaves the root window, or the server refuses to read it.
    std::optional<Bitmap> grab(int x, int y, int width, int height);
    // Reads the rectangle into the shared segment and lends it, untouched by other grabs, until giveBack(); so the
    // pixels need not be copied out. None where grab() would give none, and without MIT-SHM, for a pixel layout
    // other than 32-bit RGB, or while the segment is lent; `whileReading` then does not run. Else it runs once the
    // read is asked for and before it is waited for: a window it maps on GDK's connection is not in the pixels.
    std::optional<LentPixels> lend(int x, int y, int width, int height, const std::function<void()>& whileReading);
    void giveBack() { lent_ = false; }

    bool usesSharedMemory() const { return shared_ != nullptr; }
    // Forget MIT-SHM from now on (for tests of the plain path).
    void disableSharedMemory();

private:
    bool inRoot(int x, int y, int width, int height) const;
    // Whether the root's pixels arrive as 0x__RRGGBB words of this machine, known before any read.
    bool rootIsDirect() const;
    XImage* readShared(int x, int y, int width, int height, const std::function<void()>& whileReading = {});
    std::optional<Bitmap> grabShared(int x, int y, int width, int height);
    std::optional<Bitmap> grabPlain(int x, int y, int width, int height);

    Display* display_;
    std::unique_ptr<SharedImage> shared_;  // none without MIT-SHM
    bool lent_ = false;
};

}  // namespace orbel
