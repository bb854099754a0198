#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace tesseract {
class TessBaseAPI;
}

namespace orbel::devservice {

// Reads the words on a circled image (PNG or JPEG bytes) with Tesseract's English model. One engine serves every
// request in turn; when the model cannot be loaded, images read as holding no words.
class ImageText {
public:
    ImageText();
    ~ImageText();
    ImageText(const ImageText&) = delete;
    ImageText& operator=(const ImageText&) = delete;

    bool available() const { return engine_ != nullptr; }
    std::string read(const std::string& imageBytes);

private:
    std::mutex mutex_;
    std::unique_ptr<tesseract::TessBaseAPI> engine_;
};

}  // namespace orbel::devservice
