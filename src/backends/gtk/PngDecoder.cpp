/*
 * Cuts the incoming bytes into the parts of a PNG and acts on each as it fills up, whatever the
 * sizes of the pieces fed. Signature, chunk heads and the header are gathered in pending_ and
 * judged whole, while image data goes straight to the inflater, whose output collects in rows_.
 * After each inflating step the whole rows there are unfiltered and drawn, and a started row waits
 * at the front for its rest. The header has to come before image data, because it sizes the row
 * buffers and the bitmap. The first failure is kept and ends the reading.
 */
#include "backends/gtk/PngDecoder.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace orbel {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kHeadBytes = 8;    // length and type
constexpr std::size_t kHeaderBytes = 13;
constexpr std::size_t kCheckBytes = 4;  // a chunk's CRC: the zlib stream's own check covers the pixels
// A screen of 8K at twice its points is well inside; a broken stream cannot make us map gigabytes.
constexpr std::uint32_t kMaxSide = 32768;
// 134,217,728 pixels, or 512 MiB at four bytes each: a picture 32768 wide may be at most 4096
// high.
constexpr std::size_t kMaxPixels = std::size_t(1) << 27;
// Rows inflated at a time: a few hundred KiB for a screen, kept in the cache, rather than the whole picture.
constexpr std::size_t kBatchRows = 32;

std::uint32_t bigEndian(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

const std::uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// As GDK premultiplies a pixbuf for cairo: c·a/255, rounded.
std::uint32_t premultiplied(std::uint32_t c, std::uint32_t a) {
    // Divides by 255 without a division. For c = 200 and a = 128, t is 25728, and (100 + 25728) >>
    // 8 gives 100, the rounded value of 100.39.
    const std::uint32_t t = c * a + 0x80;
    return ((t >> 8) + t) >> 8;
}

// Branch-free, so that the compiler keeps a pixel's channels side by side.
inline std::uint8_t paeth(int left, int up, int upLeft) {
    // The distances of left + up - upLeft from each neighbour, with the terms that cancel left
    // out. For left 10, up 20 and upLeft 12 they are 8, 2 and 6, so up is chosen; on a tie left
    // goes before up, and up before the corner, as the format demands.
    const int toLeft = std::abs(up - upLeft), toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    const int upOrCorner = toUp <= toUpLeft ? up : upLeft;
    return std::uint8_t(toLeft <= toUp && toLeft <= toUpLeft ? left : upOrCorner);
}

// One row's pixels, its filter undone in place; `up` is the row above, already unfiltered (zeros above the first).
// Pixels of 3 or 4 bytes: the loops run over a pixel's bytes as an inner loop of fixed length.
template <std::size_t bpp>
bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* up, std::size_t size) {
    switch (filter) {
    case 0: return true;
    case 1:
        // Starts at the second pixel: the first has no left neighbour, which counts as zero.
        for (std::size_t i = bpp; i < size; i += bpp)
            for (std::size_t c = 0; c < bpp; ++c) row[i + c] = std::uint8_t(row[i + c] + row[i + c - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < size; ++i) row[i] = std::uint8_t(row[i] + up[i]);
        return true;
    case 3:
        // With nothing to its left, the first pixel adds half of the byte above. Further on the
        // two neighbours are summed as int, so the carry survives until the halving.
        for (std::size_t c = 0; c < bpp; ++c) row[c] = std::uint8_t(row[c] + (up[c] >> 1));
        for (std::size_t i = bpp; i < size; i += bpp)
            for (std::size_t c = 0; c < bpp; ++c)
                row[i + c] = std::uint8_t(row[i + c] + ((row[i + c - bpp] + up[i + c]) >> 1));
        return true;
    case 4:
        // With left and corner both zero the predictor always comes out as the byte above, so the
        // first pixel needs no call.
        for (std::size_t c = 0; c < bpp; ++c) row[c] = std::uint8_t(row[c] + up[c]);
        for (std::size_t i = bpp; i < size; i += bpp)
            for (std::size_t c = 0; c < bpp; ++c)
                row[i + c] = std::uint8_t(row[i + c] + paeth(row[i + c - bpp], up[i + c], up[i + c - bpp]));
        return true;
    default: return false;
    }
}

}  // namespace

struct PngDecoder::Inflater {
    inflate_state state;
};

PngDecoder::PngDecoder() : inflater_(std::make_unique<Inflater>()), left_(kSignature.size()) {
    isal_inflate_init(&inflater_->state);
    // Makes the inflater expect the zlib wrapper around the deflate data and verify its checksum.
    inflater_->state.crc_flag = ISAL_ZLIB;
}

PngDecoder::~PngDecoder() = default;

bool PngDecoder::fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
}

bool PngDecoder::feed(const std::uint8_t* data, std::size_t size) {
    if (!error_.empty()) return false;
    while (size > 0 && part_ != Part::end) {
        const std::size_t n = std::min(size, left_);
        if (part_ == Part::image) {
            // The chunk's last four bytes are its CRC and must not reach the inflater. With 10
            // bytes left and 8 at hand, 6 are inflated and 2 are passed over.
            const std::size_t image = std::min(n, left_ > kCheckBytes ? left_ - kCheckBytes : 0);
            if (image > 0 && !inflate(data, image)) return false;
        } else if (part_ != Part::skip) {
            pending_.append(reinterpret_cast<const char*>(data), n);
        }
        data += n;
        size -= n;
        left_ -= n;
        // Each part that begins sets left_ to at least four, so the loop always moves forward.
        // Once the end part is reached, whatever follows is ignored and still answered with true.
        if (left_ == 0 && !pieceArrived()) return false;
    }
    return true;
}

bool PngDecoder::pieceArrived() {
    // A chunk head is what follows by default; chunkBegins overrides both this and left_ when the
    // part just finished was itself a head.
    const Part part = std::exchange(part_, Part::head);
    left_ = kHeadBytes;
    switch (part) {
    case Part::signature:
        if (std::memcmp(pending_.data(), kSignature.data(), kSignature.size()) != 0) return fail("not a PNG");
        break;
    case Part::head: {
        const std::uint32_t length = bigEndian(bytesOf(pending_));
        const std::string type = pending_.substr(4, 4);
        // Emptied before the chunk's own bytes come in, since readHeader counts its offsets from
        // the start of pending_.
        pending_.clear();
        return chunkBegins(length, type);
    }
    case Part::header:
        if (!readHeader()) return false;
        break;
    default: break;
    }
    pending_.clear();
    return true;
}

bool PngDecoder::chunkBegins(std::uint32_t length, const std::string& type) {
    // Only readHeader gives rows_ a size, so a size means that a header was accepted.
    const bool headerSeen = !rows_.empty();
    left_ = std::size_t(length) + kCheckBytes;
    if (type == "IHDR") {
        if (headerSeen || length != kHeaderBytes) return fail("a broken header");
        part_ = Part::header;
    } else if (type == "IDAT") {
        if (!headerSeen) return fail("image data before the header");
        part_ = Part::image;
    } else if (type == "IEND") {
        if (!headerSeen || inflater_->state.block_state != ISAL_BLOCK_FINISH ||
            rowsDone_ != bitmap_.height)
            return fail("the picture ended early");
        part_ = Part::end;
        complete_ = true;
    } else if (type[0] & 0x20) {
        part_ = Part::skip;  // ancillary: text, gamma and the like
    } else {
        return fail("a chunk this reader does not know: " + type);
    }
    return true;
}

bool PngDecoder::readHeader() {
    const std::uint8_t* header = bytesOf(pending_);
    const std::uint32_t width = bigEndian(header), height = bigEndian(header + 4);
    const std::uint8_t depth = header[8], colour = header[9], interlace = header[12];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        std::size_t(width) * height > kMaxPixels)
        return fail("a picture of no size or too large");
    if (depth != 8 || (colour != 2 && colour != 6) || header[10] != 0 || header[11] != 0 || interlace != 0)
        return fail("a PNG other than 8-bit RGB or RGBA, not interlaced");
    channels_ = colour == 6 ? 4 : 3;
    // One filter byte comes before the pixels: 301 RGBA pixels make rows of 1205 bytes.
    rowBytes_ = 1 + width * channels_;
    rows_.resize(rowBytes_ * std::min<std::size_t>(height, kBatchRows));
    above_.assign(rowBytes_ - 1, 0);
    bitmap_ = Bitmap(int(width), int(height));
    return true;
}

bool PngDecoder::inflate(const std::uint8_t* data, std::size_t size) {
    inflate_state& state = inflater_->state;
    state.next_in = const_cast<std::uint8_t*>(data);
    state.avail_in = std::uint32_t(size);
    do {
        if (state.block_state == ISAL_BLOCK_FINISH) return fail("more image data than the picture holds");
        // There is always room here, because unfilterRows leaves less than one whole row behind.
        state.next_out = rows_.data() + filled_;
        state.avail_out = std::uint32_t(rows_.size() - filled_);
        if (isal_inflate(&state) < 0) return fail("broken image data");
        filled_ = rows_.size() - state.avail_out;
        if (!unfilterRows()) return false;
    } while (state.avail_in > 0 || (state.avail_out == 0 && state.block_state != ISAL_BLOCK_FINISH));
    return true;
}

bool PngDecoder::unfilterRows() {
    const std::size_t pixelBytes = rowBytes_ - 1;
    const int arrived = int(filled_ / rowBytes_);
    // Checked before drawing, as rowsDone_ picks the bitmap row to write to.
    if (arrived > bitmap_.height - rowsDone_) return fail("more image data than the picture holds");
    const std::uint8_t* up = above_.data();
    for (int r = 0; r < arrived; ++r, ++rowsDone_) {
        std::uint8_t* row = rows_.data() + std::size_t(r) * rowBytes_;
        const bool known = channels_ == 4 ? unfilter<4>(row[0], row + 1, up, pixelBytes)
                                          : unfilter<3>(row[0], row + 1, up, pixelBytes);
        if (!known) return fail("an unknown row filter");
        const std::uint8_t* p = row + 1;
        up = p;
        std::uint32_t* out = &bitmap_.at(0, rowsDone_);
        if (channels_ == 3) {
            for (int x = 0; x < bitmap_.width; ++x, p += 3)
                out[x] = 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        } else {
            for (int x = 0; x < bitmap_.width; ++x, p += 4) {
                const std::uint32_t a = p[3];
                // An opaque pixel would come out of the formula unchanged, so it skips the
                // multiplying.
                out[x] = a == 0xFF ? 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]
                                   : a << 24 | premultiplied(p[0], a) << 16 | premultiplied(p[1], a) << 8 |
                                         premultiplied(p[2], a);
            }
        }
    }
    if (arrived == 0) return true;
    // The last whole row is the next one's row above; the start of the next row moves to the front.
    std::copy_n(up, pixelBytes, above_.begin());
    // above_ must be filled by now, because this move may overwrite the row that `up` points to.
    // With rows of 1205 bytes and 3000 filled, two rows are done and 590 bytes move to the front.
    const std::size_t used = std::size_t(arrived) * rowBytes_;
    std::copy(rows_.begin() + long(used), rows_.begin() + long(filled_), rows_.begin());
    filled_ -= used;
    return true;
}

}  // namespace orbel
