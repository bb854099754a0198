#pragma once

#include "backends/gtk/PngDecoder.h"
#include "platform/ScreenCapture.h"

#include <glib.h>

#include <functional>
#include <variant>

namespace orbel {

// The PNG the shell writes into our pipe once it has answered, read on the main loop as it arrives and decoded
// row by row, so that the picture is ready a moment after the shell's last write. It is drawn at exactly
// width × height; the descriptor is closed at the end. No end within the time-out is a failure.
class ShellPictureStream {
public:
    using Done = std::function<void(std::variant<Bitmap, PlatformError>)>;

    static void read(int fd, int width, int height, int timeoutMs, Done done);

private:
    ShellPictureStream(int fd, int width, int height, Done done);
    ~ShellPictureStream();

    static gboolean readable(gint fd, GIOCondition condition, gpointer self);
    static gboolean timedOut(gpointer self);
    bool readAvailable();
    void finish(std::variant<Bitmap, PlatformError> picture);

    int fd_;
    int width_;
    int height_;
    Done done_;
    PngDecoder decoder_;
    guint watch_ = 0;
    guint timeout_ = 0;
};

}  // namespace orbel
