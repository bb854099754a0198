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

// An HTTP server whose workers only ever see requests that have arrived whole. One gate thread waits, for every
// connection at once, until a request's head and then its body are in; a head that takes longer than kHeadArrival,
// a body that takes longer than kBodyArrival, or an idle kept-alive connection after kKeepAliveIdle is dropped
// there. When more connections wait than the gate watches, the oldest of those still waiting for a head makes
// room. So slow, silent or idle clients cost a file descriptor each, not a worker, and everyone else is served
// meanwhile. (A body too large or framed oddly goes to a worker as it stands, which refuses it within kBodyArrival.)
class GatedServer : public httplib::Server {
public:
    static constexpr std::chrono::seconds kHeadArrival{10};
    static constexpr std::chrono::seconds kBodyArrival{20};
    static constexpr std::chrono::seconds kKeepAliveIdle{2};
    static constexpr std::size_t kLargestHead = 64 * 1024;
    static constexpr std::size_t kMostWaiting = 1000;
    static constexpr std::size_t kWorkers = 32;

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
        bool idle = false;    // kept alive after an answer, nothing new received yet
        bool inBody = false;  // the head is in; the deadline is the body's
    };

    // Called by httplib's accepting thread for each new connection; it only hands the socket to the gate.
    bool process_and_close_socket(socket_t sock) override;

    void admit(Waiting connection);
    // Reads what arrived; answers false when the connection is to be closed.
    bool receive(Waiting& connection, Clock::time_point now);
    bool hasArrived(Waiting& connection, Clock::time_point now) const;
    void runGate();
    void runWorker();
    void answer(Waiting connection);
    void wake();
    // With the mutex held: hands the newest complete request to the worker that became idle last.
    void wakeWorker();
    void shutDown();

    std::mutex mutex_;
    std::vector<std::condition_variable*> idle_;  // waiting workers, the one idle longest first
    std::vector<Waiting> arriving_;  // handed to the gate, not yet watched
    std::deque<Waiting> complete_;   // heads in, waiting for a worker
    bool stopping_ = false;
    std::size_t mostWaiting_ = kMostWaiting;
    int listeningFd_ = -1;
    int wakeFd_ = -1;
    std::thread gate_;
    std::vector<std::thread> workers_;
};

}  // namespace orbel::devservice
