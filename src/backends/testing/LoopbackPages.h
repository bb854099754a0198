#pragma once

#include <memory>
#include <string>
#include <vector>

namespace orbel::testing {

// A small HTTP server on a free loopback port, serving fixed pages from its own thread, and recording what it was
// asked. For tests of the desktop backend against a real peer.
class LoopbackPages {
public:
    struct Request {
        std::string path;
        std::string cookie;  // the Cookie header, empty without one
    };

    LoopbackPages();
    ~LoopbackPages();
    LoopbackPages(const LoopbackPages&) = delete;
    LoopbackPages& operator=(const LoopbackPages&) = delete;

    // Serves `html` at `path` (before the first request reaches it).
    void page(const std::string& path, const std::string& html);
    int port() const;
    // "http://127.0.0.1:<port>"
    std::string origin() const;
    std::vector<Request> requests() const;
    bool wasAskedFor(const std::string& path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A TCP socket on a free loopback port, held for the object's life so that no one else takes the port: bound only
// (connections are refused) or listening without ever accepting (connections hang).
class SilentPort {
public:
    explicit SilentPort(bool listening);
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};

}  // namespace orbel::testing
