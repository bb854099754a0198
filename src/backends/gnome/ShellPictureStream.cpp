#include "backends/gnome/ShellPictureStream.h"

#include "backends/gnome/ShellScreenCapture.h"

#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace orbel {

namespace {

const PlatformError kUnreadable{"The picture of the screen could not be read."};
const PlatformError kTooLate{"The shell did not finish the picture in time."};
constexpr std::size_t kReadBytes = 64 * 1024;  // a pipe's whole buffer

}  // namespace

void ShellPictureStream::read(int fd, int width, int height, int timeoutMs, Done done) {
    auto* self = new ShellPictureStream(fd, width, height, std::move(done));
    self->watch_ = g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), &readable, self);
    self->timeout_ = g_timeout_add(guint(timeoutMs), &timedOut, self);
}

ShellPictureStream::ShellPictureStream(int fd, int width, int height, Done done)
    : fd_(fd), width_(width), height_(height), done_(std::move(done)) {
    g_unix_set_fd_nonblocking(fd_, TRUE, nullptr);
}

ShellPictureStream::~ShellPictureStream() {
    if (watch_) g_source_remove(watch_);
    if (timeout_) g_source_remove(timeout_);
    close(fd_);
}

gboolean ShellPictureStream::readable(gint, GIOCondition, gpointer data) {
    return static_cast<ShellPictureStream*>(data)->readAvailable() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

gboolean ShellPictureStream::timedOut(gpointer data) {
    auto* self = static_cast<ShellPictureStream*>(data);
    self->timeout_ = 0;
    self->finish(kTooLate);
    return G_SOURCE_REMOVE;
}

// Everything in the pipe now; false once the stream has ended and the picture is handed on (this is gone).
bool ShellPictureStream::readAvailable() {
    std::uint8_t buffer[kReadBytes];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            if (decoder_.feed(buffer, std::size_t(got))) continue;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && errno == EAGAIN) {
            return true;
        } else if (got == 0 && decoder_.complete()) {
            watch_ = 0;
            finish(ShellScreenCapture::resize(decoder_.take(), width_, height_));
            return false;
        }
        watch_ = 0;
        finish(kUnreadable);
        return false;
    }
}

void ShellPictureStream::finish(std::variant<Bitmap, PlatformError> picture) {
    Done done = std::move(done_);
    delete this;
    done(std::move(picture));
}

}  // namespace orbel
