#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orbel::devservice {

// The answers being streamed, by account and the id the page gave each, so that the page can stop one outright: a
// web view that abandons a response may keep reading it to the end, and the service would never learn of it.
class AnswerStops {
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;

    // The flag that stop() raises, until the answer ends.
    Flag begin(int64_t accountId, const std::string& answerId);
    void end(int64_t accountId, const std::string& answerId);
    // Whether such an answer was being streamed.
    bool stop(int64_t accountId, const std::string& answerId);

    // A page's id: 1 to 64 letters, digits and dashes.
    static bool isAnswerId(const std::string& text);

private:
    std::mutex mutex_;
    std::map<std::string, Flag> open_;
};

}  // namespace orbel::devservice
