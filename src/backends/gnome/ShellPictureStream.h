#pragma once

#include "backends/gtk/PngDecoder.h"
#include "platform/ScreenCapture.h"

#include <glib.h>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace orbel {

// The picture the shell writes into our pipes once it has answered: one PNG per pipe, horizontal stripes from the
// top, encoded side by side on the shell's threads. Each is read on the main loop as it arrives and decoded row
// by row, so that the picture is ready a moment after the shell's last write. It is drawn at exactly
// width × height; the descriptors are closed at the end. No end within the time-out is a failure.
class ShellPictureStream {
public:
    using Done = std::function<void(std::variant<Bitmap, PlatformError>)>;

    static void read(std::vector<int> fds, int width, int height, int timeoutMs, Done done);

private:
    struct Stripe {
        ShellPictureStream* picture;
        int fd;
        guint watch = 0;
        bool ended = false;
        PngDecoder decoder;
    };

    ShellPictureStream(int width, int height, Done done) : width_(width), height_(height), done_(std::move(done)) {}
    ~ShellPictureStream();

    static gboolean readable(gint fd, GIOCondition condition, gpointer stripe);
    static gboolean timedOut(gpointer self);
    bool readAvailable(Stripe& stripe);
    std::variant<Bitmap, PlatformError> stacked();
    void finish(std::variant<Bitmap, PlatformError> picture);

    int width_;
    int height_;
    Done done_;
    std::vector<std::unique_ptr<Stripe>> stripes_;
    guint timeout_ = 0;
};

}  // namespace orbel
