#include "ImageText.h"

#include "TextAreas.h"

#include <allheaders.h>
#include <omp.h>
#include <sched.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <algorithm>
#include <cmath>

namespace orbel::devservice {

namespace {

// Screen text is small; doubling it brings glyphs to the size the model reads best. A picture of text too large for
// the budget is read smaller instead: layout analysis, which no deadline stops, grows with the pixels.
float enlargement(Pix* image) {
    const double pixels = static_cast<double>(pixGetWidth(image)) * pixGetHeight(image);
    return static_cast<float>(std::min(2.0, std::sqrt(ImageText::kMostPixels / pixels)));
}

std::size_t usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&cores)));
}

}  // namespace

ImageText::ImageText() {
    // An image that cannot be decoded simply holds no words; Leptonica would report it on stderr.
    setMsgSeverity(L_SEVERITY_NONE);
    Recogniser first = started();
    if (!first) return;
    idle_.push_back(std::move(first));
    made_ = 1;
    mostRecognisers_ = usableCores();
}

ImageText::~ImageText() = default;

ImageText::Recogniser ImageText::started() {
    auto recogniser = std::make_unique<tesseract::TessBaseAPI>();
    // Tesseract writes its chatter to stderr unless told otherwise; the service's log is one line per request.
    recogniser->SetVariable("debug_file", "/dev/null");
    if (recogniser->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
    recogniser->SetPageSegMode(tesseract::PSM_AUTO);
    return recogniser;
}

ImageText::Recogniser ImageText::borrow() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || made_ < mostRecognisers_; });
    if (!idle_.empty()) {
        Recogniser recogniser = std::move(idle_.back());
        idle_.pop_back();
        return recogniser;
    }
    ++made_;
    lock.unlock();
    Recogniser recogniser = started();
    if (!recogniser) {
        // The model loaded once; should it fail now, this request waits for one that exists instead.
        lock.lock();
        --made_;
        returned_.wait(lock, [this] { return !idle_.empty(); });
        recogniser = std::move(idle_.back());
        idle_.pop_back();
    }
    return recogniser;
}

void ImageText::giveBack(Recogniser recogniser) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(recogniser));
    }
    returned_.notify_one();
}

std::string ImageText::read(const std::string& imageBytes) {
    if (!available() || imageBytes.empty()) return {};
    Pix* decoded = pixReadMem(reinterpret_cast<const l_uint8*>(imageBytes.data()), imageBytes.size());
    if (decoded == nullptr) return {};
    Pix* gray = pixConvertTo8(decoded, 0);
    pixDestroy(&decoded);
    if (gray == nullptr) return {};
    Pix* text = TextAreas::textOnly(gray);
    pixDestroy(&gray);
    if (text == nullptr) return {};
    const float scale = enlargement(text);
    Pix* prepared = pixScale(text, scale, scale);
    pixDestroy(&text);
    if (prepared == nullptr) return {};

    // Tesseract's OpenMP threads would fight the reads beside this one for the same cores, and lose more to
    // spinning and waking than they gain: each read runs on its own thread only.
    omp_set_max_active_levels(0);
    Recogniser recogniser = borrow();
    recogniser->SetImage(prepared);
    recogniser->SetSourceResolution(static_cast<int>(72 * scale));
    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(static_cast<int32_t>(kReadingTime.count()));
    recogniser->Recognize(&monitor);
    std::string words;
    if (char* recognized = recogniser->GetUTF8Text()) {
        words = recognized;
        delete[] recognized;
    }
    recogniser->Clear();
    giveBack(std::move(recogniser));
    pixDestroy(&prepared);
    return words;
}

}  // namespace orbel::devservice
