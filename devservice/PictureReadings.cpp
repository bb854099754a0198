/*
 * Reads the words on pictures on one background thread and hands the results out through shared
 * futures. read() puts a picture in the queue and its future in the recent list; runReader() takes
 * pictures from the queue's front and fulfils their promises, and known() looks in the same list
 * without waiting. One mutex guards the queue, the list and the stop flag.
 */
#include "PictureReadings.h"

#include <functional>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orbel::devservice {

PictureReadings::PictureReadings(ImageText& imageText) : imageText_(imageText), reader_([this] { runReader(); }) {}

PictureReadings::~PictureReadings() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    waiting_.notify_all();
    reader_.join();
    // Pictures still queued get empty words, so whoever holds their future receives a value and
    // not a broken-promise exception.
    for (Waiting& left : queue_) left.words.set_value({});
}

// A fast hash with the size: a digest of a megabyte would cost the question's way to the model a millisecond.
std::string PictureReadings::keyOf(const std::string& imageBytes) {
    return std::to_string(std::hash<std::string>()(imageBytes)) + ":" + std::to_string(imageBytes.size());
}

std::optional<std::string> PictureReadings::known(const std::string& imageBytes) {
    const std::string key = keyOf(imageBytes);
    std::lock_guard lock(mutex_);
    for (const auto& [kept, reading] : recent_) {
        // The zero wait only asks whether the result is there, so get() cannot block while the
        // mutex is held.
        if (kept == key && reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return reading.get();
    }
    return std::nullopt;
}

std::shared_future<std::string> PictureReadings::read(const std::string& imageBytes) {
    const std::string key = keyOf(imageBytes);
    std::lock_guard lock(mutex_);
    for (auto kept = recent_.begin(); kept != recent_.end(); ++kept) {
        if (kept->first == key) {
            recent_.splice(recent_.begin(), recent_, kept);
            return recent_.front().second;
        }
    }
    Waiting next{imageBytes, {}};
    std::shared_future<std::string> reading = next.words.get_future().share();
    queue_.push_back(std::move(next));
    recent_.emplace_front(key, reading);
    // A dropped picture stays in the queue and its future stays valid; only a later request for it
    // has to start over.
    if (recent_.size() > kPicturesKept) recent_.pop_back();
    waiting_.notify_one();
    return reading;
}

void PictureReadings::runReader() {
    // The threads the reader starts inherit this thread's priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    for (;;) {
        Waiting next;
        {
            std::unique_lock lock(mutex_);
            waiting_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // The reading runs with the mutex released, so read() and known() are not held up by it.
        next.words.set_value(imageText_.read(next.imageBytes));
    }
}

}  // namespace orbel::devservice
