/*
 * Pairs each stop with its answer, whichever comes first, with both maps guarded by one mutex. An
 * open answer shares an atomic flag that stop() raises; a stop that finds no open answer waits
 * with its time until begin() uses it up for the same key.
 */
#include "AnswerStops.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace orbel::devservice {

namespace {

// The number holds no colon, so the first colon ends it and two accounts never share a key: 1 and
// "a" give "1:a".
std::string keyOf(int64_t accountId, const std::string& answerId) { return std::to_string(accountId) + ":" + answerId; }

}  // namespace

AnswerStops::Flag AnswerStops::begin(int64_t accountId, const std::string& answerId) {
    const std::string key = keyOf(accountId, answerId);
    std::lock_guard lock(mutex_);
    forgetOldEarlyStops(Clock::now());
    // erase() gives 1 when an early stop was waiting, so the flag starts raised and that stop is
    // gone.
    auto flag = std::make_shared<std::atomic<bool>>(early_.erase(key) > 0);
    open_[key] = flag;
    return flag;
}

void AnswerStops::end(int64_t accountId, const std::string& answerId) {
    std::lock_guard lock(mutex_);
    open_.erase(keyOf(accountId, answerId));
}

bool AnswerStops::stop(int64_t accountId, const std::string& answerId) {
    const std::string key = keyOf(accountId, answerId);
    std::lock_guard lock(mutex_);
    const auto found = open_.find(key);
    if (found != open_.end()) {
        *found->second = true;
        return true;
    }
    const Clock::time_point now = Clock::now();
    forgetOldEarlyStops(now);
    // Makes room before inserting, so at most 1000 early stops are held.
    if (early_.size() >= kMostEarlyStops) {
        early_.erase(std::min_element(early_.begin(), early_.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; }));
    }
    early_[key] = now;
    return false;
}

void AnswerStops::forgetOldEarlyStops(Clock::time_point now) {
    std::erase_if(early_, [&](const auto& stop) { return now - stop.second >= kEarlyStopKept; });
}

bool AnswerStops::isAnswerId(const std::string& text) {
    return !text.empty() && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
}

}  // namespace orbel::devservice
