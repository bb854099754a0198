#pragma once

#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orbel {

// Reads a PNG as it arrives, piece by piece: each row is inflated (ISA-L) and unfiltered straight into the bitmap
// as soon as its bytes are in, so that little is left to do when the last piece comes. Reads what screenshots are:
// 8-bit RGB or RGBA, not interlaced; anything else is refused. Pixels come out as cairo's ARGB32, premultiplied
// as GDK premultiplies a pixbuf.
class PngDecoder {
public:
    PngDecoder();
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // The next bytes of the file. False once they cannot be a picture read here (and from then on).
    bool feed(const std::uint8_t* data, std::size_t size);
    // The image's end has arrived and every row is in.
    bool complete() const { return complete_; }
    // Why the bytes were refused, empty while they are not.
    const std::string& error() const { return error_; }
    // The picture, once complete.
    Bitmap take() { return std::move(bitmap_); }

private:
    struct Inflater;

    // What the next bytes of the file are.
    enum class Part { signature, head, header, image, skip, end };

    bool fail(std::string why);
    bool pieceArrived();
    bool chunkBegins(std::uint32_t length, const std::string& type);
    bool readHeader();
    bool inflate(const std::uint8_t* data, std::size_t size);
    bool unfilterRows();

    std::unique_ptr<Inflater> inflater_;
    Part part_ = Part::signature;
    std::size_t left_;     // bytes of the part still to come
    std::string pending_;  // the part's bytes so far, for the parts read whole
    bool complete_ = false;
    std::string error_;

    std::size_t channels_ = 0;
    std::size_t rowBytes_ = 0;  // with the filter byte
    std::vector<std::uint8_t> rows_;   // inflated rows not yet drawn, unfiltered in place
    std::size_t filled_ = 0;           // bytes of them
    std::vector<std::uint8_t> above_;  // the last row drawn, unfiltered
    int rowsDone_ = 0;
    Bitmap bitmap_;
};

}  // namespace orbel
