#pragma once

#include "platform/Bitmap.h"

#include <optional>

typedef struct _XDisplay Display;

namespace orbel {

// Reads rectangles of the X root window, in root pixels. Uses MIT-SHM with one shared segment that it keeps and
// reuses (a new segment per grab costs more than the grab), growing it only for a larger rectangle; falls back to
// XGetImage when the server offers no MIT-SHM or attaching fails. Main thread only.
class RootWindowGrabber {
public:
    explicit RootWindowGrabber(Display* display);
    ~RootWindowGrabber();
    RootWindowGrabber(const RootWindowGrabber&) = delete;
    RootWindowGrabber& operator=(const RootWindowGrabber&) = delete;

    // None when the rectangle is empty, leaves the root window, or the server refuses to read it.
    std::optional<Bitmap> grab(int x, int y, int width, int height);

    bool usesSharedMemory() const { return shared_; }
    // Forget MIT-SHM from now on (for tests of the plain path).
    void disableSharedMemory();

private:
    struct Segment;

    std::optional<Bitmap> grabShared(int x, int y, int width, int height);
    std::optional<Bitmap> grabPlain(int x, int y, int width, int height);
    bool ensureSegment(int width, int height);
    void releaseSegment();

    Display* display_;
    bool shared_;
    Segment* segment_ = nullptr;
};

}  // namespace orbel
