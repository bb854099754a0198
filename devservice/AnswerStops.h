#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orbel::devservice {

// The answers being streamed, by account and the id the page gave each, so that the page can stop one outright: a
// web view that abandons a response may keep reading it to the end, and the service would never learn of it.
// The page's stop is small and its answer's request, with the picture, large, so a stop may be served before its
// answer begins: such a stop is kept for as long as a request may take to arrive, and the answer begins stopped.
class AnswerStops {
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;
    static constexpr std::chrono::seconds kEarlyStopKept{60};
    static constexpr std::size_t kMostEarlyStops = 1000;

    // The flag that stop() raises, until the answer ends; raised already when its stop came first.
    Flag begin(int64_t accountId, const std::string& answerId);
    void end(int64_t accountId, const std::string& answerId);
    // Whether such an answer was being streamed.
    bool stop(int64_t accountId, const std::string& answerId);

    // A page's id: 1 to 64 letters, digits and dashes.
    static bool isAnswerId(const std::string& text);

private:
    using Clock = std::chrono::steady_clock;
    // With the mutex held: forgets the early stops kept long enough.
    void forgetOldEarlyStops(Clock::time_point now);

    std::mutex mutex_;
    std::map<std::string, Flag> open_;
    std::map<std::string, Clock::time_point> early_;
};

}  // namespace orbel::devservice
