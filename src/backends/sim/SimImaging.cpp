/*
 * Turns bitmaps into a simple byte format and back, scales them, and records ellipse strokes.
 * Encoding works out its bytes at once but delivers them through the main loop, either directly or
 * after waiting in a held list until releaseEncodings().
 */
#include "backends/sim/SimImaging.h"

#include <cstring>

namespace orbel {

namespace {

constexpr std::string_view kMagic = "SIMPNG";
// The 6 magic characters and two 4-byte integers make 14 bytes, so a picture with two pixels
// encodes to 14 + 8 = 22.
constexpr std::size_t kHeader = kMagic.size() + 2 * sizeof(std::int32_t);

}  // namespace

std::string SimImaging::encoded(const Bitmap& image) {
    std::string bytes(kMagic);
    const std::int32_t size[2] = {image.width, image.height};
    bytes.append(reinterpret_cast<const char*>(size), sizeof size);
    bytes.append(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size() * sizeof(std::uint32_t));
    return bytes;
}

std::optional<Bitmap> SimImaging::decodePng(std::string_view bytes) const {
    if (bytes.size() < kHeader || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    std::int32_t size[2];
    // Copied out because the bytes after the magic need not be aligned for an integer.
    std::memcpy(size, bytes.data() + kMagic.size(), sizeof size);
    if (size[0] <= 0 || size[1] <= 0) return std::nullopt;
    Bitmap image(size[0], size[1]);
    // The length must match exactly, so short and overlong input are both refused and the copy
    // below fits the pixels.
    if (bytes.size() - kHeader != image.pixels.size() * sizeof(std::uint32_t)) return std::nullopt;
    std::memcpy(image.pixels.data(), bytes.data() + kHeader, bytes.size() - kHeader);
    return image;
}

std::optional<Bitmap> SimImaging::scaled(const Bitmap& image, int width, int height) const {
    if (scalingFails || image.empty() || width <= 0 || height <= 0) return std::nullopt;
    Bitmap result(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division rounds down: going from 4 columns to 2 reads columns 0 and 2, and
            // the index stays below the source width.
            result.at(x, y) = image.at(x * image.width / width, y * image.height / height);
        }
    }
    return result;
}

bool SimImaging::strokeEllipse(Bitmap&, const Rect& box, const Color& color, double lineWidth) const {
    if (drawingFails) return false;
    strokes.push_back({box, color, lineWidth});
    return true;
}

void SimImaging::encodePng(Bitmap image, std::function<void(std::optional<std::string>)> done) {
    std::optional<std::string> bytes;
    if (!encodingFails) bytes = encoded(image);
    // A failed encoding takes the same route, with an empty optional.
    auto finish = [bytes = std::move(bytes), done = std::move(done)] { done(bytes); };
    if (holdEncodings) {
        heldEncodings_.push_back(std::move(finish));
    } else {
        loop_.post(std::move(finish));
    }
}

void SimImaging::releaseEncodings() {
    holdEncodings = false;
    for (auto& finish : heldEncodings_) loop_.post(std::move(finish));
    heldEncodings_.clear();
}

}  // namespace orbel
