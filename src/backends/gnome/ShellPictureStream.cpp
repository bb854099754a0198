/*
 * Collects PNG stripes from pipes without blocking the main loop and hands over one bitmap or an
 * error. read() makes an object that owns itself, with a watch for each pipe and one time-out for
 * them all. The first failure, the time-out or the end of the last stripe leads to finish(), which
 * deletes the object, so nothing may touch a member after that call.
 */
#include "backends/gnome/ShellPictureStream.h"

#include "backends/gnome/ShellScreenCapture.h"

#include <glib-unix.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace orbel {

namespace {

const PlatformError kUnreadable{"The picture of the screen could not be read."};
const PlatformError kTooLate{"The shell did not finish the picture in time."};
constexpr std::size_t kReadBytes = 64 * 1024;  // at a time, until the pipe is empty

}  // namespace

void ShellPictureStream::read(std::vector<int> fds, int width, int height, int timeoutMs, Done done) {
    auto* self = new ShellPictureStream(width, height, std::move(done));
    for (int fd : fds) {
        // readAvailable reads until the pipe is empty, and on a blocking descriptor that last read
        // would hold up the main loop.
        g_unix_set_fd_nonblocking(fd, TRUE, nullptr);
        auto& stripe = self->stripes_.emplace_back(new Stripe{self, fd, 0, false, {}});
        stripe->watch = g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), &readable, stripe.get());
    }
    self->timeout_ = g_timeout_add(guint(timeoutMs), &timedOut, self);
    // With no pipes no watch would ever fire, so done is called before read() returns.
    if (fds.empty()) self->finish(kUnreadable);
}

ShellPictureStream::~ShellPictureStream() {
    for (const auto& stripe : stripes_) {
        if (stripe->watch) g_source_remove(stripe->watch);
        close(stripe->fd);
    }
    if (timeout_) g_source_remove(timeout_);
}

gboolean ShellPictureStream::readable(gint, GIOCondition, gpointer data) {
    auto& stripe = *static_cast<Stripe*>(data);
    return stripe.picture->readAvailable(stripe) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

gboolean ShellPictureStream::timedOut(gpointer data) {
    auto* self = static_cast<ShellPictureStream*>(data);
    // The source goes away by the return value below. Zeroed before finish(), or the destructor
    // would remove it as well.
    self->timeout_ = 0;
    self->finish(kTooLate);
    return G_SOURCE_REMOVE;
}

// Everything in the stripe's pipe now; false once it has ended (and, with the last stripe, this is gone).
bool ShellPictureStream::readAvailable(Stripe& stripe) {
    std::uint8_t buffer[kReadBytes];
    for (;;) {
        const ssize_t got = ::read(stripe.fd, buffer, sizeof buffer);
        if (got > 0 && stripe.decoder.feed(buffer, std::size_t(got))) continue;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return true;
        // Returning false removes the watch, so the destructor must not do it again.
        stripe.watch = 0;
        stripe.ended = true;
        // Only an end of file (0) after a complete PNG is a success. Data the decoder refuses
        // arrives here with got above 0, a read error with got below 0.
        if (got != 0 || !stripe.decoder.complete()) {
            finish(kUnreadable);
        } else if (std::all_of(stripes_.begin(), stripes_.end(), [](const auto& s) { return s->ended; })) {
            finish(stacked());
        }
        return false;
    }
}

std::variant<Bitmap, PlatformError> ShellPictureStream::stacked() {
    if (stripes_.size() == 1) return ShellScreenCapture::resize(stripes_[0]->decoder.take(), width_, height_);
    std::vector<Bitmap> parts;
    int rows = 0;
    for (const auto& stripe : stripes_) {
        parts.push_back(stripe->decoder.take());
        // Rows are copied one part after another, which needs equal widths: three parts of 40 by
        // 10 make 40 by 30.
        if (parts.back().width != parts.front().width) return kUnreadable;
        rows += parts.back().height;
    }
    Bitmap whole(parts.front().width, rows);
    auto at = whole.pixels.begin();
    for (const Bitmap& part : parts) at = std::copy(part.pixels.begin(), part.pixels.end(), at);
    return ShellScreenCapture::resize(std::move(whole), width_, height_);
}

void ShellPictureStream::finish(std::variant<Bitmap, PlatformError> picture) {
    // Moved out before the object is deleted, and called last, when the pipes are closed and the
    // sources removed.
    Done done = std::move(done_);
    delete this;
    done(std::move(picture));
}

}  // namespace orbel
