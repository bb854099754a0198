#include "ImageText.h"

#include <allheaders.h>
#include <tesseract/baseapi.h>

namespace orbel::devservice {

namespace {

// Screen text is small; doubling it brings glyphs to the size the model reads best.
Pix* enlargedForReading(Pix* image) {
    Pix* gray = pixConvertTo8(image, 0);
    if (gray == nullptr) return nullptr;
    Pix* large = pixGetWidth(gray) < 1600 ? pixScaleGrayLI(gray, 2.0f, 2.0f) : pixClone(gray);
    pixDestroy(&gray);
    return large;
}

}  // namespace

ImageText::ImageText() : engine_(std::make_unique<tesseract::TessBaseAPI>()) {
    // An image that cannot be decoded simply holds no words; Leptonica would report it on stderr.
    setMsgSeverity(L_SEVERITY_NONE);
    // Tesseract writes its chatter to stderr unless told otherwise; the service's log is one line per request.
    engine_->SetVariable("debug_file", "/dev/null");
    if (engine_->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        engine_.reset();
        return;
    }
    engine_->SetPageSegMode(tesseract::PSM_AUTO);
}

ImageText::~ImageText() {
    if (engine_) engine_->End();
}

std::string ImageText::read(const std::string& imageBytes) {
    if (!engine_ || imageBytes.empty()) return {};
    Pix* decoded = pixReadMem(reinterpret_cast<const l_uint8*>(imageBytes.data()), imageBytes.size());
    if (decoded == nullptr) return {};
    Pix* prepared = enlargedForReading(decoded);
    pixDestroy(&decoded);
    if (prepared == nullptr) return {};

    std::string text;
    {
        std::lock_guard lock(mutex_);
        engine_->SetImage(prepared);
        engine_->SetSourceResolution(144);
        if (char* recognized = engine_->GetUTF8Text()) {
            text = recognized;
            delete[] recognized;
        }
        engine_->Clear();
    }
    pixDestroy(&prepared);
    return text;
}

}  // namespace orbel::devservice
