/*
 * Runs an HTTP server on a loopback port for tests, and holds bare sockets that never answer. The
 * constructor binds, starts the serving thread and returns once the server runs, so the port is
 * known by then. Requests are recorded on the server's side and read from the test's thread, with
 * one mutex guarding the list.
 */
#include "backends/testing/LoopbackPages.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace orbel::testing {

struct LoopbackPages::State {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<Request> requests;
};

LoopbackPages::LoopbackPages() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.server.set_logger([&s](const httplib::Request& request, const httplib::Response&) {
        // The logger runs on the server's threads while a test may be reading the list.
        const std::lock_guard lock(s.mutex);
        s.requests.push_back({request.path, request.get_header_value("Cookie")});
    });
    s.port = s.server.bind_to_any_port("127.0.0.1");
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackPages::~LoopbackPages() {
    // stop() makes listen_after_bind() return, without which the join would wait forever. Both
    // come before the state, which the thread and the logger refer to, is freed.
    state_->server.stop();
    state_->thread.join();
}

void LoopbackPages::page(const std::string& path, const std::string& html) {
    // The handler keeps its own copy of the html, as it runs after this call has returned.
    state_->server.Get(path, [html](const httplib::Request&, httplib::Response& response) {
        response.set_content(html, "text/html; charset=utf-8");
    });
}

int LoopbackPages::port() const { return state_->port; }

std::string LoopbackPages::origin() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::vector<LoopbackPages::Request> LoopbackPages::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->requests;
}

bool LoopbackPages::wasAskedFor(const std::string& path) const {
    // Searches a copy, so the mutex is not held meanwhile. The path must match exactly.
    const auto all = requests();
    return std::any_of(all.begin(), all.end(), [&](const Request& r) { return r.path == path; });
}

SilentPort::SilentPort(bool listening) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, which lets the kernel choose a free one; getsockname then reads
    // back which.
    bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (listening) listen(fd_, 8);
}

SilentPort::~SilentPort() { close(fd_); }

}  // namespace orbel::testing
