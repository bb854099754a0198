#include "backends/gtk/PngEncoder.h"

#include "backends/freedesktop/WorkerPool.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <vector>

namespace orbel {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kSubFilter = 1;
// On screen pictures level 2 is about 1.5 % smaller than level 1 for a few per cent more time.
constexpr int kCompressionLevel = 2;
constexpr std::size_t kLevelBufferSize = ISAL_DEF_LVL2_DEFAULT;
// A zlib header for a 32 KiB window and the fastest level, its check bits included.
constexpr std::array<unsigned char, 2> kZlibHeader = {0x78, 0x01};
// Below this many filtered bytes a stripe costs more in lost matches and hand-over than it saves.
constexpr std::size_t kMinStripeBytes = 64 * 1024;
// Enough stripes a thread for an even share when some threads start late, not so many that matches are lost.
constexpr std::size_t kStripesPerThread = 4;
// Keeps every count within zlib's 32 bits and the chunk, even incompressible, under the format's 2 GiB.
constexpr std::size_t kMaxFilteredBytes = std::size_t(1) << 30;

struct Layout {
    bool opaque;
    std::size_t rowBytes;  // with the filter byte
};

Layout layoutFor(const Bitmap& image, bool opaque) { return {opaque, 1 + std::size_t(image.width) * (opaque ? 3 : 4)}; }

// One horizontal band of the picture, compressed on its own into a byte-aligned piece of the deflate stream.
struct Stripe {
    int firstRow = 0;
    int endRow = 0;
    bool last = false;
    // Kept from one picture to the next, so that a capture does not map fresh pages for them.
    std::vector<std::uint8_t> filtered;
    std::vector<std::uint8_t> deflated;
    std::size_t deflatedSize = 0;
    uLong adler = 1;  // of the filtered bytes
    uLong crc = 0;    // of the deflated bytes
    std::size_t filteredSize = 0;
    bool ok = false;
    bool translucent = false;  // a pixel of its rows is, so the picture needs RGBA
};

// The stripes of the last picture, with their buffers, for the next one.
struct Scratch {
    std::mutex mutex;
    std::vector<Stripe> stripes;
};

Scratch& scratch() {
    static Scratch instance;
    return instance;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

const Bytef* bytes(const std::string& text) { return reinterpret_cast<const Bytef*>(text.data()); }

void appendChunk(std::string& out, const char (&type)[5], const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(crc, bytes(data), static_cast<uInt>(data.size()))));
}

unsigned char unpremultiplied(std::uint32_t component, std::uint32_t alpha) {
    return alpha == 0 ? 0
                      : static_cast<unsigned char>(std::min<std::uint32_t>(255, (component * 255 + alpha / 2) / alpha));
}

// Filtered scan lines: a filter byte, then each byte minus the same byte of the pixel to its left. False when the
// layout is opaque and a pixel of the rows is not.
bool filterRows(const Bitmap& image, const Layout& layout, int firstRow, int endRow, unsigned char* out) {
    std::uint32_t all = 0xFFFFFFFF;  // a branch-free check of the alpha, taken in the same pass
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint32_t* row = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
        *out++ = kSubFilter;
        if (layout.opaque) {
            unsigned char pr = 0, pg = 0, pb = 0;
            for (int x = 0; x < image.width; ++x) {
                const std::uint32_t p = row[x];
                all &= p;
                const auto r = static_cast<unsigned char>(p >> 16), g = static_cast<unsigned char>(p >> 8),
                           b = static_cast<unsigned char>(p);
                out[0] = static_cast<unsigned char>(r - pr);
                out[1] = static_cast<unsigned char>(g - pg);
                out[2] = static_cast<unsigned char>(b - pb);
                out += 3;
                pr = r, pg = g, pb = b;
            }
            continue;
        }
        unsigned char previous[4] = {0, 0, 0, 0};
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            unsigned char px[4] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p), static_cast<unsigned char>(a)};
            if (a != 0xFF) {
                for (int c = 0; c < 3; ++c) px[c] = unpremultiplied(px[c], a);
            }
            for (int c = 0; c < 4; ++c) {
                *out++ = static_cast<unsigned char>(px[c] - previous[c]);
                previous[c] = px[c];
            }
        }
    }
    return (all >> 24) == 0xFF || !layout.opaque;
}

// Raw deflate of one stripe. All but the last end on a full flush: an empty stored block that byte-aligns the
// output and leaves the stream open, so the stripes can simply be laid end to end.
bool deflateStripe(Stripe& stripe) {
    // The match finder's tables, one set a thread, kept so that a capture does not map fresh pages for them.
    thread_local std::vector<std::uint8_t> levelBuffer(kLevelBufferSize);
    isal_zstream stream;
    isal_deflate_stateless_init(&stream);
    // The init call leaves the window size unset: whatever the stack held there would shrink the window.
    stream.hist_bits = 0;  // the full 32 KiB
    stream.level = kCompressionLevel;
    stream.level_buf = levelBuffer.data();
    stream.level_buf_size = static_cast<std::uint32_t>(levelBuffer.size());
    stream.flush = stripe.last ? NO_FLUSH : FULL_FLUSH;
    stream.end_of_stream = stripe.last ? 1 : 0;
    // Never more than the stored form: five header bytes a 64 KiB block, and the flush marker.
    const std::size_t size = stripe.filteredSize;
    const std::size_t room = size + (size / 0xFFFF + 2) * 5 + 64;
    if (stripe.deflated.size() < room) stripe.deflated.resize(room);
    stream.next_in = stripe.filtered.data();
    stream.avail_in = static_cast<std::uint32_t>(size);
    stream.next_out = stripe.deflated.data();
    stream.avail_out = static_cast<std::uint32_t>(room);
    if (isal_deflate_stateless(&stream) != COMP_OK || stream.avail_in != 0) return false;
    stripe.deflatedSize = stream.total_out;
    return true;
}

void encodeStripe(const Bitmap& image, const Layout& layout, Stripe& stripe) {
    try {
        stripe.filteredSize = layout.rowBytes * std::size_t(stripe.endRow - stripe.firstRow);
        if (stripe.filtered.size() < stripe.filteredSize) stripe.filtered.resize(stripe.filteredSize);
        stripe.translucent = !filterRows(image, layout, stripe.firstRow, stripe.endRow, stripe.filtered.data());
        if (stripe.translucent) return;
        stripe.adler = isal_adler32(1, stripe.filtered.data(), stripe.filteredSize);
        stripe.ok = deflateStripe(stripe);
        if (stripe.ok) stripe.crc = crc32_gzip_refl(0, stripe.deflated.data(), stripe.deflatedSize);
    } catch (const std::bad_alloc&) {
        stripe.ok = false;
    }
}

// Cuts the picture into as many stripes as are worth it, reusing the stripes of the last picture.
void layOutStripes(const Bitmap& image, const Layout& layout, unsigned maxStripes, std::vector<Stripe>& stripes) {
    const std::size_t filteredBytes = layout.rowBytes * std::size_t(image.height);
    const std::size_t count = std::max<std::size_t>(
        1, std::min({std::size_t(maxStripes), kStripesPerThread * (WorkerPool::shared().workers() + 1),
                     std::size_t(image.height), filteredBytes / kMinStripeBytes}));
    stripes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        stripes[i].firstRow = static_cast<int>(std::size_t(image.height) * i / count);
        stripes[i].endRow = static_cast<int>(std::size_t(image.height) * (i + 1) / count);
        stripes[i].last = i + 1 == count;
        stripes[i].ok = false;
        stripes[i].translucent = false;
    }
}

// Filters and compresses every stripe; false when one fails or, with an opaque layout, finds a translucent pixel.
bool encodeStripes(const Bitmap& image, const Layout& layout, unsigned maxStripes, std::vector<Stripe>& stripes) {
    layOutStripes(image, layout, maxStripes, stripes);
    if (layout.rowBytes * std::size_t(image.height) > kMaxFilteredBytes) return false;
    WorkerPool::shared().run(stripes.size(), [&](std::size_t i) { encodeStripe(image, layout, stripes[i]); });
    return std::all_of(stripes.begin(), stripes.end(), [](const Stripe& stripe) { return stripe.ok; });
}

// The IDAT chunk: one zlib stream made of the stripes, with the checksum of all their filtered bytes. Its CRC is put
// together from the stripes' own, so no byte is read twice.
void appendIdat(std::string& png, const std::vector<Stripe>& stripes) {
    std::size_t deflatedSize = 0;
    uLong adler = 1;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
    crc = crc32(crc, kZlibHeader.data(), kZlibHeader.size());
    for (const Stripe& stripe : stripes) {
        deflatedSize += stripe.deflatedSize;
        adler = adler32_combine(adler, stripe.adler, static_cast<z_off_t>(stripe.filteredSize));
        crc = crc32_combine(crc, stripe.crc, static_cast<z_off_t>(stripe.deflatedSize));
    }
    std::string trailer;
    appendBigEndian(trailer, static_cast<std::uint32_t>(adler));
    crc = crc32(crc, bytes(trailer), 4);

    png.reserve(png.size() + 4 + 4 + kZlibHeader.size() + deflatedSize + trailer.size() + 4 + 12);
    appendBigEndian(png, static_cast<std::uint32_t>(kZlibHeader.size() + deflatedSize + trailer.size()));
    png.append("IDAT");
    png.append(reinterpret_cast<const char*>(kZlibHeader.data()), kZlibHeader.size());
    for (const Stripe& stripe : stripes) {
        png.append(reinterpret_cast<const char*>(stripe.deflated.data()), stripe.deflatedSize);
    }
    png.append(trailer);
    appendBigEndian(png, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::optional<std::string> encodePng(const Bitmap& image, unsigned maxStripes) {
    if (image.empty() || image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
        return std::nullopt;

    Scratch& kept = scratch();
    std::lock_guard lock(kept.mutex);
    std::vector<Stripe>& stripes = kept.stripes;
    // Captures are opaque: encode as RGB at once, and start again as RGBA only when a stripe finds a pixel that is not.
    bool opaque = true;
    if (!encodeStripes(image, layoutFor(image, true), maxStripes, stripes)) {
        if (std::none_of(stripes.begin(), stripes.end(), [](const Stripe& stripe) { return stripe.translucent; }))
            return std::nullopt;
        opaque = false;
        if (!encodeStripes(image, layoutFor(image, false), maxStripes, stripes)) return std::nullopt;
    }

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(image.width));
    appendBigEndian(header, static_cast<std::uint32_t>(image.height));
    header += {8, opaque ? '\x02' : '\x06', 0, 0, 0};  // bits per channel, truecolour (with alpha), the standards

    std::string png(reinterpret_cast<const char*>(kSignature.data()), kSignature.size());
    appendChunk(png, "IHDR", header);
    appendIdat(png, stripes);
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace orbel
