#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orbel::devservice {

// An HTTP server whose workers only ever see requests that have arrived. One gate thread waits, for every
// connection at once, until a request's head is complete; a head that takes longer than kHeadArrival (or an idle
// kept-alive connection after kKeepAliveIdle) is dropped there. A worker then reads the body, which must follow
// within kBodyArrival, and answers. So slow or silent clients cost a file descriptor each, not a worker, and
// everyone else is served meanwhile.
class GatedServer : public httplib::Server {
public:
    static constexpr std::chrono::seconds kHeadArrival{10};
    static constexpr std::chrono::seconds kBodyArrival{20};
    static constexpr std::chrono::seconds kKeepAliveIdle{2};
    static constexpr std::size_t kLargestHead = 64 * 1024;
    static constexpr std::size_t kMostWaiting = 1000;
    static constexpr std::size_t kWorkers = 8;

    GatedServer();
    ~GatedServer() override;
    GatedServer(const GatedServer&) = delete;
    GatedServer& operator=(const GatedServer&) = delete;

    // Serves until stop(); then ends the gate and the workers.
    bool serve();

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        int fd = -1;
        std::string received;  // bytes read ahead of the request that follows
        Clock::time_point deadline;
        bool idle = false;  // kept alive after an answer, nothing new received yet
    };

    // Called by httplib's accepting thread for each new connection; it only hands the socket to the gate.
    bool process_and_close_socket(socket_t sock) override;

    void admit(Waiting connection);
    void runGate();
    void runWorker();
    void answer(Waiting connection);
    void wake();
    void shutDown();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Waiting> arriving_;  // handed to the gate, not yet watched
    std::deque<Waiting> complete_;   // heads in, waiting for a worker
    bool stopping_ = false;
    int wakeFd_ = -1;
    std::thread gate_;
    std::vector<std::thread> workers_;
};

}  // namespace orbel::devservice
