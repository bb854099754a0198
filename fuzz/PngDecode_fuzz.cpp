// The screenshot tool's PNG file, decoded with cairo: any bytes decode or are refused, a decoded picture is a whole
// premultiplied bitmap, and it survives the encoder and decoder unchanged.
#include "FuzzCheck.h"
#include "backends/gtk/CairoImaging.h"
#include "backends/gtk/PngEncoder.h"

#include <algorithm>

namespace {

bool premultiplied(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    return ((pixel >> 16) & 0xFF) <= alpha && ((pixel >> 8) & 0xFF) <= alpha && (pixel & 0xFF) <= alpha;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const orbel::CairoImaging imaging;
    const auto picture = imaging.decodePng(orbel::fuzz::textOf(data, size));
    if (!picture) return 0;
    FUZZ_CHECK(picture->width > 0 && picture->height > 0);
    FUZZ_CHECK(picture->pixels.size() == std::size_t(picture->width) * std::size_t(picture->height));
    FUZZ_CHECK(std::all_of(picture->pixels.begin(), picture->pixels.end(), premultiplied));

    // Only opaque pixels keep their colour exactly through straight alpha; compare those.
    const auto png = orbel::encodePng(*picture, 1);
    FUZZ_CHECK(png.has_value());
    const auto again = imaging.decodePng(*png);
    FUZZ_CHECK(again && again->width == picture->width && again->height == picture->height);
    for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
        const std::uint32_t pixel = picture->pixels[i];
        if (pixel >> 24 == 0xFF) FUZZ_CHECK(again->pixels[i] == pixel);
        if (pixel >> 24 == 0) FUZZ_CHECK(again->pixels[i] >> 24 == 0);
    }
    return 0;
}
