#include "GatedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orbel::devservice {

namespace {

// httplib's accepting thread calls this for each connection; running it there at once is what lets the gate,
// rather than a worker, do the waiting.
class InlineQueue final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

bool headIsComplete(const std::string& received) { return received.find("\r\n\r\n") != std::string::npos; }

int millisecondsUntil(std::chrono::steady_clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
}

void peerOf(int fd, bool local, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((local ? getsockname(fd, raw, &length) : getpeername(fd, raw, &length)) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<sockaddr_in*>(&address);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    }
    ip = text;
}

// One request's stream on a non-blocking socket: first the bytes the gate read ahead, then the socket, until the
// deadline. Whatever is read beyond the request stays for the next one.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int fd, std::string readAhead, std::chrono::steady_clock::time_point deadline,
                   std::chrono::seconds writeTimeout)
        : fd_(fd), buffer_(std::move(readAhead)), deadline_(deadline), writeTimeout_(writeTimeout) {}

    bool is_readable() const override { return offset_ < buffer_.size() || waitFor(POLLIN, deadline_); }
    bool is_writable() const override {
        return waitFor(POLLOUT, std::chrono::steady_clock::now() + writeTimeout_);
    }

    ssize_t read(char* ptr, size_t size) override {
        if (offset_ == buffer_.size()) {
            buffer_.clear();
            offset_ = 0;
            char chunk[16 * 1024];
            for (;;) {
                if (!waitFor(POLLIN, deadline_)) return -1;
                const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
                if (got > 0) {
                    buffer_.assign(chunk, static_cast<size_t>(got));
                    break;
                }
                if (got == 0) return 0;
                if (errno != EAGAIN && errno != EINTR) return -1;
            }
        }
        const size_t taken = std::min(size, buffer_.size() - offset_);
        std::copy_n(buffer_.data() + offset_, taken, ptr);
        offset_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            if (!is_writable()) return -1;
            const ssize_t sent = send(fd_, ptr, size, MSG_NOSIGNAL);
            if (sent >= 0) return sent;
            if (errno != EAGAIN && errno != EINTR) return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { peerOf(fd_, false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { peerOf(fd_, true, ip, port); }
    socket_t socket() const override { return fd_; }

    std::string leftover() const { return buffer_.substr(offset_); }

private:
    bool waitFor(short events, std::chrono::steady_clock::time_point until) const {
        for (;;) {
            pollfd watched{fd_, events, 0};
            const int ready = poll(&watched, 1, millisecondsUntil(until));
            if (ready > 0) return true;
            if (ready == 0 || errno != EINTR) return false;
        }
    }

    int fd_;
    std::string buffer_;
    size_t offset_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::seconds writeTimeout_;
};

}  // namespace

GatedServer::GatedServer() {
    new_task_queue = [] { return new InlineQueue; };
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    gate_ = std::thread([this] { runGate(); });
    for (std::size_t i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { runWorker(); });
}

GatedServer::~GatedServer() {
    shutDown();
    close(wakeFd_);
}

bool GatedServer::serve() {
    const bool served = listen_after_bind();
    shutDown();
    return served;
}

void GatedServer::shutDown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    ready_.notify_all();
    wake();
    if (gate_.joinable()) gate_.join();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    for (const Waiting& left : complete_) close(left.fd);
    for (const Waiting& left : arriving_) close(left.fd);
    complete_.clear();
    arriving_.clear();
}

bool GatedServer::process_and_close_socket(socket_t sock) {
    fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
    admit({sock, {}, Clock::now() + kHeadArrival, false});
    return true;
}

void GatedServer::admit(Waiting connection) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            arriving_.push_back(std::move(connection));
            connection.fd = -1;
        }
    }
    if (connection.fd >= 0) close(connection.fd);
    wake();
}

void GatedServer::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void GatedServer::runGate() {
    std::vector<Waiting> watched;
    std::vector<pollfd> polled;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (Waiting& incoming : arriving_) {
                // A pipelined request may already be whole; a flood beyond what we watch is turned away.
                if (headIsComplete(incoming.received)) {
                    complete_.push_back(std::move(incoming));
                    ready_.notify_one();
                } else if (watched.size() >= kMostWaiting) {
                    close(incoming.fd);
                } else {
                    watched.push_back(std::move(incoming));
                }
            }
            arriving_.clear();
        }

        polled.assign(1, pollfd{wakeFd_, POLLIN, 0});
        Clock::time_point nearest = Clock::now() + std::chrono::seconds(60);
        for (const Waiting& w : watched) {
            polled.push_back(pollfd{w.fd, POLLIN, 0});
            nearest = std::min(nearest, w.deadline);
        }
        poll(polled.data(), polled.size(), millisecondsUntil(nearest));
        if (polled[0].revents) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t drained = ::read(wakeFd_, &count, sizeof count);
        }

        const Clock::time_point now = Clock::now();
        std::vector<Waiting> still;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            Waiting& w = watched[i];
            bool closed = false;
            if (polled[i + 1].revents) {
                char chunk[4096];
                const ssize_t got = recv(w.fd, chunk, sizeof chunk, 0);
                if (got > 0) {
                    w.received.append(chunk, static_cast<size_t>(got));
                    if (w.idle) w.deadline = now + kHeadArrival;
                    w.idle = false;
                } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                    closed = true;
                }
            }
            if (!closed && headIsComplete(w.received)) {
                std::lock_guard lock(mutex_);
                complete_.push_back(std::move(w));
                ready_.notify_one();
            } else if (closed || now >= w.deadline || w.received.size() > kLargestHead) {
                if (!closed && !w.idle) {
                    static const char kTooSlow[] =
                        "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
                    [[maybe_unused]] const ssize_t sent = send(w.fd, kTooSlow, sizeof kTooSlow - 1, MSG_NOSIGNAL);
                }
                close(w.fd);
            } else {
                still.push_back(std::move(w));
            }
        }
        watched = std::move(still);
    }
    for (const Waiting& w : watched) close(w.fd);
}

void GatedServer::runWorker() {
    for (;;) {
        Waiting connection;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !complete_.empty(); });
            if (stopping_) return;
            connection = std::move(complete_.front());
            complete_.pop_front();
        }
        answer(std::move(connection));
    }
}

void GatedServer::answer(Waiting connection) {
    DeadlineStream stream(connection.fd, std::move(connection.received), Clock::now() + kBodyArrival,
                          std::chrono::seconds(write_timeout_sec_ > 0 ? write_timeout_sec_ : 5));
    bool connectionClosed = false;
    const bool answered = process_request(stream, !is_running(), connectionClosed, nullptr);
    if (answered && !connectionClosed && is_running()) {
        admit({connection.fd, stream.leftover(), Clock::now() + kKeepAliveIdle, true});
        return;
    }
    shutdown(connection.fd, SHUT_RDWR);
    close(connection.fd);
}

}  // namespace orbel::devservice
