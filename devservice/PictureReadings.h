#pragma once

#include "ImageText.h"

#include <future>
#include <list>
#include <mutex>
#include <string>
#include <utility>

namespace orbel::devservice {

// The words on recent pictures, read in the background, so that asking about a picture need not wait for them. A
// follow-up question about the same picture finds them read.
class PictureReadings {
public:
    static constexpr size_t kPicturesKept = 8;

    explicit PictureReadings(ImageText& imageText) : imageText_(imageText) {}

    // Starts reading the picture unless it is being read or was read.
    std::shared_future<std::string> read(const std::string& imageBytes);

private:
    ImageText& imageText_;
    std::mutex mutex_;
    std::list<std::pair<std::string, std::shared_future<std::string>>> recent_;  // by digest, newest first
};

}  // namespace orbel::devservice
