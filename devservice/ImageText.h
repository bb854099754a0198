#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace orbel::devservice {

// Reads the words on a circled image (PNG or JPEG bytes) with Tesseract's English model: only the parts that
// hold text (TextAreas), enlarged for the model within a budget of pixels, and no longer than kReadingTime, after
// which the words read so far are the answer. Requests read side by side, each on its own thread with its own
// recogniser; recognisers are made as requests overlap, up to one per core, and kept for the next. When the model
// cannot be loaded, images read as holding no words.
class ImageText {
public:
    static constexpr std::chrono::milliseconds kReadingTime{1500};
    static constexpr double kMostPixels = 2.0e6;

    ImageText();
    ~ImageText();
    ImageText(const ImageText&) = delete;
    ImageText& operator=(const ImageText&) = delete;

    bool available() const { return mostRecognisers_ > 0; }
    std::string read(const std::string& imageBytes);

private:
    using Recogniser = std::unique_ptr<tesseract::TessBaseAPI>;

    static Recogniser started();
    Recogniser borrow();
    void giveBack(Recogniser recogniser);

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<Recogniser> idle_;
    std::size_t made_ = 0;
    std::size_t mostRecognisers_ = 0;
};

}  // namespace orbel::devservice
