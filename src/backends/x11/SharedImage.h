#pragma once

#include <functional>

typedef struct _XDisplay Display;
typedef struct _XImage XImage;

namespace orbel {

// An X image in a MIT-SHM segment for drawables of one depth, kept and reused between reads (a new segment per read
// costs more than the read) and grown only for a larger rectangle. Main thread only.
class SharedImage {
public:
    SharedImage(Display* display, int depth) : display_(display), depth_(depth) {}
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    // The rectangle of the drawable, read into the segment and valid until the next read; null when the server
    // refuses it or the segment cannot be attached (a remote server, say). `whileReading`, when given, runs once
    // the read is asked for and before it is waited for: whatever it asks of the same connection is done after
    // the read, so a window it maps cannot be in the pixels.
    XImage* read(unsigned long drawable, int x, int y, int width, int height,
                 const std::function<void()>& whileReading = {});

private:
    struct Segment;

    bool ensureSegment(int width, int height);
    void releaseSegment();

    Display* display_;
    int depth_;
    Segment* segment_ = nullptr;
};

}  // namespace orbel
