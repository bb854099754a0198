#include "AnswerStops.h"

#include <algorithm>
#include <cctype>

namespace orbel::devservice {

namespace {

std::string keyOf(int64_t accountId, const std::string& answerId) { return std::to_string(accountId) + ":" + answerId; }

}  // namespace

AnswerStops::Flag AnswerStops::begin(int64_t accountId, const std::string& answerId) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    open_[keyOf(accountId, answerId)] = flag;
    return flag;
}

void AnswerStops::end(int64_t accountId, const std::string& answerId) {
    std::lock_guard lock(mutex_);
    open_.erase(keyOf(accountId, answerId));
}

bool AnswerStops::stop(int64_t accountId, const std::string& answerId) {
    std::lock_guard lock(mutex_);
    const auto found = open_.find(keyOf(accountId, answerId));
    if (found == open_.end()) return false;
    *found->second = true;
    return true;
}

bool AnswerStops::isAnswerId(const std::string& text) {
    return !text.empty() && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
}

}  // namespace orbel::devservice
