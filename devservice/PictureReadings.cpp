#include "PictureReadings.h"

#include "Secrets.h"

namespace orbel::devservice {

std::shared_future<std::string> PictureReadings::read(const std::string& imageBytes) {
    const auto digest = secrets::sha256(imageBytes);
    const std::string key(digest.begin(), digest.end());
    std::shared_future<std::string> reading;
    std::shared_future<std::string> dropped;  // let go of outside the lock: its end may wait for its reading
    {
        std::lock_guard lock(mutex_);
        for (auto kept = recent_.begin(); kept != recent_.end(); ++kept) {
            if (kept->first == key) {
                recent_.splice(recent_.begin(), recent_, kept);
                return recent_.front().second;
            }
        }
        reading = std::async(std::launch::async, [this, imageBytes] { return imageText_.read(imageBytes); }).share();
        recent_.emplace_front(key, reading);
        if (recent_.size() > kPicturesKept) {
            dropped = std::move(recent_.back().second);
            recent_.pop_back();
        }
    }
    return reading;
}

}  // namespace orbel::devservice
