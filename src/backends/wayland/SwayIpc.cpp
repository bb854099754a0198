/*
 * Speaks sway's IPC over two sockets: one carries requests and their replies, the other, opened at
 * the first subscription, carries binding events. Requests block until the whole reply has been
 * read. Events are read from the GLib main loop without blocking, gathered in a buffer and handed
 * on message by message. Failures come back as an empty result, false or null.
 */
#include "backends/wayland/SwayIpc.h"

#include <glib-unix.h>
#include <glib.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace orbel {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
// Six bytes of magic, four of length and four of type: 14 in all.
constexpr std::size_t kHeader = sizeof kMagic + 8;

int openSocket(const std::string& path) {
    // A path as long as sun_path is refused too, since the terminating zero needs a byte; the
    // zeroed address supplies it.
    if (path.empty() || path.size() >= sizeof(sockaddr_un::sun_path)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // If sway has closed the socket, MSG_NOSIGNAL makes this an error to return instead of a
        // SIGPIPE, which would by default end the process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool readAll(int fd, char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(fd, into + done, size - done, 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the other end closed before all the bytes came, which counts as failure.
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// The length covers the payload alone, so 4 bytes of payload make a message of 18. Both numbers go
// out in the machine's own byte order.
std::string frame(std::uint32_t type, const std::string& payload) {
    std::string bytes(kMagic, sizeof kMagic);
    const std::uint32_t length = std::uint32_t(payload.size());
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(reinterpret_cast<const char*>(&type), 4);
    return bytes + payload;
}

// The header's length and type, once its magic is checked.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parseHeader(const char* header) {
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return std::nullopt;
    std::uint32_t length = 0, type = 0;
    std::memcpy(&length, header + sizeof kMagic, 4);
    std::memcpy(&type, header + sizeof kMagic + 4, 4);
    return std::pair{length, type};
}

std::optional<nlohmann::json> exchange(int fd, std::uint32_t type, const std::string& payload) {
    if (fd < 0 || !writeAll(fd, frame(type, payload))) return std::nullopt;
    // Events never arrive on a connection that subscribed to none: the next message is the reply.
    char header[kHeader];
    if (!readAll(fd, header, kHeader)) return std::nullopt;
    const auto parsed = parseHeader(header);
    if (!parsed) return std::nullopt;
    std::string body(parsed->first, '\0');
    if (!readAll(fd, body.data(), body.size())) return std::nullopt;
    // With exceptions turned off, malformed JSON gives a discarded value, tested below.
    auto reply = nlohmann::json::parse(body, nullptr, false);
    if (reply.is_discarded()) return std::nullopt;
    return reply;
}

}  // namespace

std::unique_ptr<SwayIpc> SwayIpc::connect(const std::string& socketPath) {
    const int fd = openSocket(socketPath);
    if (fd < 0) return nullptr;
    std::unique_ptr<SwayIpc> ipc(new SwayIpc(socketPath, fd));
    // An open socket does not yet prove that sway answers, so ask for something harmless first. On
    // failure the destructor closes the socket.
    if (!ipc->request(kGetVersion, "")) return nullptr;
    return ipc;
}

SwayIpc::~SwayIpc() {
    if (watch_) g_source_remove(watch_);
    if (events_ >= 0) close(events_);
    if (commands_ >= 0) close(commands_);
}

std::optional<nlohmann::json> SwayIpc::request(std::uint32_t type, const std::string& payload) {
    return exchange(commands_, type, payload);
}

bool SwayIpc::run(const std::string& commands) {
    const auto reply = request(kRunCommand, commands);
    if (!reply || !reply->is_array()) return false;
    // The reply holds one result per command, and one without "success" counts as failed.
    for (const auto& result : *reply) {
        if (!result.value("success", false)) return false;
    }
    return true;
}

bool SwayIpc::subscribeToBindings(std::function<void(const nlohmann::json&)> onBinding) {
    // Set before the check below, so a later call replaces the handler and keeps the existing
    // subscription.
    onBinding_ = std::move(onBinding);
    if (events_ >= 0) return true;
    const int fd = openSocket(path_);
    if (fd < 0) return false;
    // The reply is read here, before the watch exists, so readEvents only has to deal with what
    // follows it.
    const auto reply = exchange(fd, kSubscribe, R"(["binding"])");
    if (!reply || !reply->value("success", false)) {
        close(fd);
        return false;
    }
    events_ = fd;
    watch_ = g_unix_fd_add(
        events_, G_IO_IN, +[](gint, GIOCondition, gpointer self) -> gboolean {
            static_cast<SwayIpc*>(self)->readEvents();
            return G_SOURCE_CONTINUE;
        },
        this);
    return true;
}

void SwayIpc::readEvents() {
    char chunk[4096];
    const ssize_t n = ::recv(events_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n <= 0) {
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // sway went away: no more events, and no busy loop on a closed socket.
        g_source_remove(std::exchange(watch_, 0));
        return;
    }
    pending_.append(chunk, std::size_t(n));
    // A read may end inside a message or bring several. With a length of 100, nothing is handled
    // until 114 bytes are there; what remains waits for the next read.
    while (pending_.size() >= kHeader) {
        const auto parsed = parseHeader(pending_.data());
        // Without a valid header there is no length to skip by, so the buffered bytes are all
        // dropped.
        if (!parsed) {
            pending_.clear();
            return;
        }
        const auto [length, type] = *parsed;
        if (pending_.size() < kHeader + length) return;
        const auto payload = nlohmann::json::parse(pending_.substr(kHeader, length), nullptr, false);
        pending_.erase(0, kHeader + length);
        if (type == kBindingEvent && !payload.is_discarded() && onBinding_) {
            // The copy stays alive while it runs, even if the handler subscribes again and so
            // replaces onBinding_.
            const auto handler = onBinding_;
            handler(payload);
        }
    }
}

}  // namespace orbel
