/*
 * Turns a bitmap with premultiplied alpha into a PNG held in a string. Pixels are first turned
 * into filtered rows, then compressed as one zlib stream, and finally wrapped in the header, data
 * and end chunks. One check of the alpha values decides between three and four channels, and both
 * the rows and the header must follow that same decision. Unusable input or a failed compression
 * gives no value instead of a partial file.
 */
#include "platform/linux/PngEncoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <memory>

namespace orbel {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Filter type 1 of the PNG standard, written at the start of every row. Using one filter
// throughout saves trying out the others.
constexpr unsigned char kSubFilter = 1;
constexpr int kCompressionLevel = 1;

void appendBigEndian(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

// The array of 5 is four letters and the terminating zero, which is not written. The checksum
// covers the type and the data, but not the length in front of them.
void appendChunk(std::string& out, const char (&type)[5], const unsigned char* data, std::size_t size) {
    appendBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), size);
    // The address is taken after the appends, since growing the string can move its buffer.
    const auto* crcStart = reinterpret_cast<const unsigned char*>(out.data() + typeAt);
    appendBigEndian(out, libdeflate_crc32(0, crcStart, 4 + size));
}

bool isOpaque(const Bitmap& image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
}

// PNG stores colours that are not multiplied by alpha. Adding half of alpha rounds to nearest: 64
// at alpha 128 gives (16320 + 64) / 128 = 128. The cap holds a component larger than its alpha at
// 255, and alpha 0 avoids the division.
unsigned char unpremultiplied(std::uint32_t component, std::uint32_t alpha) {
    return alpha == 0 ? 0
                      : static_cast<unsigned char>(std::min<std::uint32_t>(255, (component * 255 + alpha / 2) / alpha));
}

// Filtered scan lines: a filter byte, then each byte minus the same byte of the pixel to its left.
std::string filteredRows(const Bitmap& image, bool opaque) {
    const std::size_t channels = opaque ? 3 : 4;
    // An opaque row of 10 pixels takes 1 + 10 * 3 = 31 bytes.
    const std::size_t rowBytes = 1 + std::size_t(image.width) * channels;
    std::string rows(rowBytes * std::size_t(image.height), '\0');
    for (int y = 0; y < image.height; ++y) {
        auto* out = reinterpret_cast<unsigned char*>(rows.data() + rowBytes * std::size_t(y));
        *out++ = kSubFilter;
        // Starts again at zero for each row, so the first pixel is stored unchanged.
        unsigned char previous[4] = {0, 0, 0, 0};
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.at(x, y);
            const std::uint32_t a = p >> 24;
            unsigned char px[4] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p), static_cast<unsigned char>(a)};
            if (!opaque && a != 0xFF) {
                for (int c = 0; c < 3; ++c) px[c] = unpremultiplied(px[c], a);
            }
            // The differences wrap modulo 256, as a decoder's sums do: 10 after 250 is stored as
            // 16, and 250 + 16 gives 10 again.
            for (std::size_t c = 0; c < channels; ++c) {
                *out++ = static_cast<unsigned char>(px[c] - previous[c]);
                previous[c] = px[c];
            }
        }
    }
    return rows;
}

}  // namespace

std::optional<std::string> encodePng(const Bitmap& image) {
    // The pixel count must match the dimensions, because the rows are read by coordinates across
    // the full width and height.
    if (image.empty() || image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
        return std::nullopt;
    const bool opaque = isOpaque(image);
    const std::string rows = filteredRows(image, opaque);

    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(kCompressionLevel), libdeflate_free_compressor);
    if (!compressor) return std::nullopt;
    // The bound is the worst case for this input size, so the buffer is large enough; the
    // compressor reports failure as 0.
    std::string deflated(libdeflate_zlib_compress_bound(compressor.get(), rows.size()), '\0');
    const std::size_t size =
        libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), deflated.data(), deflated.size());
    if (size == 0) return std::nullopt;

    std::string png(reinterpret_cast<const char*>(kSignature.data()), kSignature.size());
    unsigned char header[13] = {};
    const std::uint32_t dims[2] = {static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height)};
    for (int i = 0; i < 2; ++i) {
        // Highest byte first: a width of 300 becomes 0, 0, 1, 44. The last three header bytes stay
        // zero, which selects the standard compression and filter methods and no interlacing.
        for (int b = 0; b < 4; ++b) header[i * 4 + b] = static_cast<unsigned char>(dims[i] >> (24 - 8 * b));
    }
    header[8] = 8;               // bits per channel
    header[9] = opaque ? 2 : 6;  // truecolour, or truecolour with alpha
    appendChunk(png, "IHDR", header, sizeof header);
    // Passes the compressed size, as the buffer itself is usually longer.
    appendChunk(png, "IDAT", reinterpret_cast<const unsigned char*>(deflated.data()), size);
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace orbel
