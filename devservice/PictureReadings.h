#pragma once

#include "ImageText.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace orbel::devservice {

// The words on recent pictures, read one at a time on a thread of low priority, so that asking about a picture need
// not wait for them, nor compete with them for the processor. A follow-up question about the same picture finds them
// read.
class PictureReadings {
public:
    static constexpr size_t kPicturesKept = 8;

    explicit PictureReadings(ImageText& imageText);
    ~PictureReadings();
    PictureReadings(const PictureReadings&) = delete;
    PictureReadings& operator=(const PictureReadings&) = delete;

    // Starts reading the picture unless it is being read or was read.
    std::shared_future<std::string> read(const std::string& imageBytes);
    // The words, when this picture has been read already.
    std::optional<std::string> known(const std::string& imageBytes);

private:
    struct Waiting {
        std::string imageBytes;
        std::promise<std::string> words;
    };
    static std::string keyOf(const std::string& imageBytes);
    void runReader();

    ImageText& imageText_;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::list<std::pair<std::string, std::shared_future<std::string>>> recent_;  // by digest, newest first
    std::deque<Waiting> queue_;
    bool stopping_ = false;
    std::thread reader_;
};

}  // namespace orbel::devservice
