/*
 * Moves connections between three kinds of thread: httplib's accepting thread, one gate thread and
 * a pool of workers. A socket enters through admit into arriving_, the gate polls it until its
 * request is whole, then puts it in complete_, where a worker takes it and answers. A connection
 * that stays open goes back through admit with the bytes read beyond its request. The mutex guards
 * both lists, idle_ and stopping_, while the set of polled connections is local to the gate and
 * needs no lock. An eventfd pulls the gate out of poll, and shutDown joins the threads before it
 * closes what is left.
 */
#include "GatedServer.h"

#include "RequestArrival.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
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
    // Nothing to join: enqueue has run its task to the end before it returns.
    void shutdown() override {}
};

// Descriptors the process keeps for everything but waiting connections: its workers' connections, the store,
// the log, the recogniser's files.
constexpr std::size_t kOtherDescriptors = 64;

// SIZE_MAX stands for "no known limit", so the constructor's std::min then settles on
// kMostWaiting.
std::size_t descriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    return static_cast<std::size_t>(limit.rlim_cur);
}

// Best effort: the socket is non-blocking and the result is dropped, so the gate cannot be held up
// by a client that does not read. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, which
// would end the process by default.
void sendText(int fd, std::string_view text) {
    [[maybe_unused]] const ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

// A timeout for poll. A moment already past gives 0, since poll takes a negative timeout as "wait
// for ever". The upper bound makes any single wait last a minute at most.
int millisecondsUntil(std::chrono::steady_clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
}

// On failure `ip` and `port` keep what the caller put in them. With `local` set it reports this
// end of the connection instead of the peer's.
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
    // The deadline is a fixed moment for all reads together, so a client that trickles bytes does
    // not gain time with each one.
    DeadlineStream(int fd, std::string readAhead, std::chrono::steady_clock::time_point deadline,
                   std::chrono::seconds writeTimeout)
        : fd_(fd), buffer_(std::move(readAhead)), deadline_(deadline), writeTimeout_(writeTimeout) {}

    bool is_readable() const override { return offset_ < buffer_.size() || waitFor(POLLIN, deadline_); }
    // Unlike reading, the time for writing starts anew at each call: a long streamed answer may go
    // on past the deadline as long as the client keeps taking it.
    bool is_writable() const override {
        return waitFor(POLLOUT, std::chrono::steady_clock::now() + writeTimeout_);
    }

    // Refills the buffer only once it is used up, so the unread bytes are one run that leftover
    // can cut off. With 100 bytes buffered, a read of 60 takes 60 and the next takes the remaining
    // 40 without touching the socket. Answers 0 when the peer has closed and -1 on a timeout or an
    // error.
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
                // Poll may report a socket whose data is gone by the time of recv; that and an
                // interrupted call lead back to waiting, not to an error.
                if (errno != EAGAIN && errno != EINTR) return -1;
            }
        }
        const size_t taken = std::min(size, buffer_.size() - offset_);
        std::copy_n(buffer_.data() + offset_, taken, ptr);
        offset_ += taken;
        return static_cast<ssize_t>(taken);
    }

    // May send less than `size`; the count returned tells the caller how much went out.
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

    // What was read beyond the request just answered, the start of a pipelined one perhaps; answer
    // hands it to the gate with the socket.
    std::string leftover() const { return buffer_.substr(offset_); }

private:
    bool waitFor(short events, std::chrono::steady_clock::time_point until) const {
        for (;;) {
            pollfd watched{fd_, events, 0};
            // The timeout is worked out again on each turn, so signals that interrupt poll do not
            // lengthen the wait.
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
    const std::size_t limit = descriptorLimit();
    const std::size_t reserved = kWorkers + kOtherDescriptors;
    // With a limit of 1024 and 96 reserved, the gate watches at most 928 connections; with 256,
    // 160. At 192 or below it falls back to 96, so the subtraction can neither wrap nor leave too
    // few.
    mostWaiting_ = std::min(kMostWaiting, limit > 2 * reserved ? limit - reserved : reserved);
    new_task_queue = [] { return new InlineQueue; };
    set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        listeningFd_ = sock;
    });
    // The eventfd and mostWaiting_ must be set before the gate thread starts, as it uses both
    // without waiting for the constructor to finish.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    gate_ = std::thread([this] { runGate(); });
    for (std::size_t i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { runWorker(); });
}

GatedServer::~GatedServer() {
    shutDown();
    close(wakeFd_);
}

// Call it after binding, since it is the bind that runs the socket options hook and so fills
// listeningFd_. Blocks until the listening ends.
bool GatedServer::serve() {
    // httplib listens with a backlog of 5: a burst of connections beyond it waits a second for each retry.
    if (listeningFd_ >= 0) ::listen(listeningFd_, SOMAXCONN);
    const bool served = listen_after_bind();
    shutDown();
    return served;
}

// Runs its work once: after serve has called it, the destructor's call returns at the stopping_
// check. A worker in the middle of an answer finishes it first, and admit then closes the socket
// rather than queueing it.
void GatedServer::shutDown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        for (std::condition_variable* idle : idle_) idle->notify_one();
        idle_.clear();
    }
    wake();
    if (gate_.joinable()) gate_.join();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    // With the gate and the workers joined, nothing else takes from these lists, so they are read
    // without the mutex. The gate has closed the connections it was watching.
    for (const Waiting& left : complete_) close(left.fd);
    for (const Waiting& left : arriving_) close(left.fd);
    complete_.clear();
    arriving_.clear();
}

// The socket stays open here, whatever the name says. It must be non-blocking, because the gate
// reads until nothing is left and a blocking recv would stall all other connections.
bool GatedServer::process_and_close_socket(socket_t sock) {
    fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
    admit({sock, {}, Clock::now() + kHeadArrival, false, false});
    return true;
}

void GatedServer::admit(Waiting connection) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            arriving_.push_back(std::move(connection));
            // Moving the struct leaves its plain int as it was, so the descriptor is cleared by
            // hand; otherwise the close below would hit a connection the gate now owns.
            connection.fd = -1;
        }
    }
    if (connection.fd >= 0) close(connection.fd);
    wake();
}

// The eventfd adds up: three wakes before the gate looks make a count of 3, which one read sets
// back to 0.
void GatedServer::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

bool GatedServer::receive(Waiting& connection, Clock::time_point now) {
    char chunk[16 * 1024];
    for (;;) {
        const ssize_t got = recv(connection.fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            connection.received.append(chunk, static_cast<size_t>(got));
            // The first bytes after an idle spell start the time for a new head. Later bytes leave
            // the deadline alone, so sending slowly does not extend it.
            if (connection.idle) connection.deadline = now + kHeadArrival;
            connection.idle = false;
            // Whatever follows the largest request that may be waiting is read once that one is answered.
            if (static_cast<size_t>(got) < sizeof chunk ||
                connection.received.size() > payload_max_length_ + kLargestHead) {
                return true;
            }
            continue;
        }
        if (got == 0) return false;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

// True once a worker should have the connection, which includes requests that it will refuse. The
// first time a head is found complete with its body outstanding, the deadline changes to the
// body's; inBody keeps that, and the 100 Continue, from happening twice.
bool GatedServer::hasArrived(Waiting& connection, Clock::time_point now) const {
    const RequestArrival arrival = RequestArrival::of(connection.received, payload_max_length_);
    if (arrival.stage != RequestArrival::Stage::body) return arrival.stage != RequestArrival::Stage::head;
    if (!connection.inBody) {
        connection.inBody = true;
        connection.deadline = now + kBodyArrival;
        // The client holds its body back until it is asked for it; the worker must not ask again.
        if (arrival.expectsContinue) {
            RequestArrival::dropExpectation(connection.received, arrival.headLength);
            sendText(connection.fd, "HTTP/1.1 100 Continue\r\n\r\n");
        }
    }
    return false;
}

void GatedServer::runGate() {
    std::vector<Waiting> watched;
    std::vector<pollfd> polled;
    for (;;) {
        const Clock::time_point arrivedAt = Clock::now();
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (Waiting& incoming : arriving_) {
                // A pipelined request may already be whole.
                if (hasArrived(incoming, arrivedAt)) {
                    complete_.push_back(std::move(incoming));
                    wakeWorker();
                    continue;
                }
                // New connections join at the back and `still` keeps the order, so the front of
                // `watched` is the one handed over longest ago.
                if (watched.size() >= mostWaiting_) {
                    // The oldest connection still without a head, else the oldest of all, makes room.
                    auto oldest =
                        std::find_if(watched.begin(), watched.end(), [](const Waiting& w) { return !w.inBody; });
                    if (oldest == watched.end()) oldest = watched.begin();
                    close(oldest->fd);
                    watched.erase(oldest);
                }
                watched.push_back(std::move(incoming));
            }
            arriving_.clear();
        }

        // Slot 0 is the eventfd, so watched[i] belongs to polled[i + 1] below; `watched` must not
        // change between here and that loop.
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
            const bool open = polled[i + 1].revents == 0 || receive(w, now);
            // Asked before the deadline is checked, so a request completed at the last moment is
            // still served.
            if (open && hasArrived(w, now)) {
                std::lock_guard lock(mutex_);
                complete_.push_back(std::move(w));
                wakeWorker();
            } else if (!open || now >= w.deadline || (!w.inBody && w.received.size() > kLargestHead)) {
                // An idle connection has no request under way, so it is closed without a word; a
                // 408 there could be taken for the answer to the client's next request.
                if (open && !w.idle) {
                    sendText(w.fd, "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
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

void GatedServer::wakeWorker() {
    // The worker that went idle last: its memory is still warm from the request before, where one that has been
    // waiting longer may have to fault a megabyte of picture buffers in afresh.
    if (idle_.empty()) return;
    // Taken off the list at once, so a second request that arrives before this worker runs calls
    // another one.
    idle_.back()->notify_one();
    idle_.pop_back();
}

void GatedServer::runWorker() {
    // One condition variable per worker lets wakeWorker choose whom to wake. It lives on this
    // stack, and idle_ holds its address only while the worker waits.
    std::condition_variable called;
    for (;;) {
        Waiting connection;
        {
            std::unique_lock lock(mutex_);
            while (!stopping_ && complete_.empty()) {
                idle_.push_back(&called);
                called.wait(lock);
                // After a spurious wake-up the entry is still listed; without this the next turn
                // would add it twice.
                std::erase(idle_, &called);
            }
            if (stopping_) return;
            connection = std::move(complete_.front());
            complete_.pop_front();
        }
        answer(std::move(connection));
    }
}

// Owns the descriptor from here on: it goes either back to the gate or to close.
void GatedServer::answer(Waiting connection) {
    DeadlineStream stream(connection.fd, std::move(connection.received), Clock::now() + kBodyArrival,
                          std::chrono::seconds(write_timeout_sec_ > 0 ? write_timeout_sec_ : 5));
    bool connectionClosed = false;
    const bool answered = process_request(stream, !is_running(), connectionClosed, nullptr);
    if (answered && !connectionClosed && is_running()) {
        // Marked idle, with the short keep-alive deadline. If the leftover bytes already hold a
        // whole request, the gate passes it to a worker without reading the socket.
        admit({connection.fd, stream.leftover(), Clock::now() + kKeepAliveIdle, true, false});
        return;
    }
    shutdown(connection.fd, SHUT_RDWR);
    close(connection.fd);
}

}  // namespace orbel::devservice
