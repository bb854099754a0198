/*
 * Writes small pictures with libpng, feeds them to the decoder in pieces of several sizes and
 * compares the pixels with what GDK and cairo make of the same file. The second test feeds files
 * that must be refused, and good files cut short, which must raise no error and yet never count as
 * complete. The pictures are generated from a fixed seed, so each run sees the same bytes.
 */
#include "backends/gtk/PngDecoder.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace orbel {
namespace {

// The defaults describe a file the decoder accepts, so a case names just what it changes, in the
// order of the fields: filter, colour, depth, interlace.
struct Written {
    int filter = PNG_ALL_FILTERS;
    int colour = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    int interlace = PNG_INTERLACE_NONE;
};

// A screen-like picture with grain, in every alpha when it has one, written by libpng with the given row filters.
std::string writePng(int width, int height, const Written& how) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), how.depth, how.colour, how.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, how.filter);
    // Puts a text chunk ahead of the image data, so that reading these files also takes the
    // decoder through a chunk it has to skip.
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Software");
    text.text = const_cast<char*>("test");
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    const int channels = how.colour == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    const int bytes = how.depth / 8;
    std::vector<png_byte> row(std::size_t(width * channels * bytes));
    std::uint32_t seed = 7;
    // One pass for a plain picture, seven for Adam7. Whole rows are handed over in each pass, and
    // libpng picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525 + 1013904223;
                // The top three bits give a grain of 0 to 7, which keeps neighbouring pixels from
                // being too regular for the filters.
                const int grain = int(seed >> 29);
                const int values[] = {(x / 3 + grain) & 0xFF, (y / 2 + grain) & 0xFF, (x + y) / 4 & 0xFF,
                                      (x * 5 + y * 3) & 0xFF};
                // At 16 bits both bytes of a sample get the same value, so byte order plays no
                // part.
                for (int c = 0; c < channels; ++c)
                    std::fill_n(&row[std::size_t((x * channels + c) * bytes)], bytes, png_byte(values[c]));
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the shell's pictures were read with before: GDK's loader, drawn by cairo.
Bitmap readWithGdk(const std::string& file) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(file.data()), file.size(), nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    Bitmap bitmap(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
    // The surface draws straight into the bitmap's own pixels, four bytes each with no padding
    // between rows, so it has to be gone before the bitmap is handed out.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(
        bitmap.pixels.data()), CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, bitmap.width * 4);
    cairo_t* cr = cairo_create(surface);
    gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // The pixbuf belongs to the loader, which therefore goes last.
    g_object_unref(loader);
    return bitmap;
}

// The file fed in pieces of `piece` bytes (0: at once).
PngDecoder& feedAll(PngDecoder& decoder, const std::string& file, std::size_t piece) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    if (piece == 0) piece = file.size();
    // Stops at the first refusal, so error() tells whether the whole file was taken.
    for (std::size_t at = 0; at < file.size() && decoder.error().empty(); at += piece)
        decoder.feed(bytes + at, std::min(piece, file.size() - at));
    return decoder;
}

TEST(PngDecoder, EveryRowFilterInAnyPiecesGivesThePixelsGdkGave) {
    struct Case {
        const char* name;
        int filter;
        int colour;
    };
    const Case cases[] = {
        {"none", PNG_FILTER_NONE, PNG_COLOR_TYPE_RGBA}, {"sub", PNG_FILTER_SUB, PNG_COLOR_TYPE_RGBA},
        {"up", PNG_FILTER_UP, PNG_COLOR_TYPE_RGBA},     {"average", PNG_FILTER_AVG, PNG_COLOR_TYPE_RGBA},
        {"paeth", PNG_FILTER_PAETH, PNG_COLOR_TYPE_RGBA}, {"mixed", PNG_ALL_FILTERS, PNG_COLOR_TYPE_RGBA},
        {"mixed, opaque", PNG_ALL_FILTERS, PNG_COLOR_TYPE_RGB},
    };
    for (const Case& c : cases) {
        // 97 rows are more than the 32 the decoder inflates at a time, so the row above has to
        // carry over from one batch to the next.
        const std::string file = writePng(301, 97, {c.filter, c.colour});
        const Bitmap expected = readWithGdk(file);
        // Single bytes split each length, type and pixel; 7 fits neither the 8 bytes of a chunk
        // head nor a pixel of 3 or 4, so the cuts keep shifting.
        for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(8192)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            PngDecoder decoder;
            ASSERT_TRUE(feedAll(decoder, file, piece).complete()) << decoder.error();
            const Bitmap got = decoder.take();
            EXPECT_EQ(got.width, 301);
            EXPECT_EQ(got.height, 97);
            EXPECT_TRUE(got.pixels == expected.pixels);
        }
    }
}

TEST(PngDecoder, WhatItCannotReadIsRefusedAndACutFileIsNeverComplete) {
    const std::string good = writePng(40, 30, {});
    std::string garbled = good;
    // The file ends with 12 bytes of IEND, preceded by the 4 of the image chunk's CRC, so 40 from
    // the end falls inside the compressed stream. The decoder doesn't check that CRC; the inflater
    // has to notice the damage.
    garbled[garbled.size() - 40] = char(garbled[garbled.size() - 40] ^ 0x5A);  // in the image data
    const struct {
        const char* name;
        std::string file;
    } refused[] = {
        {"not a PNG", "GIF89a and so on"},
        {"16-bit", writePng(40, 30, {PNG_ALL_FILTERS, PNG_COLOR_TYPE_RGBA, 16})},
        {"interlaced", writePng(40, 30, {PNG_ALL_FILTERS, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_ADAM7})},
        {"garbled pixels", garbled},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        PngDecoder decoder;
        feedAll(decoder, c.file, 5);
        EXPECT_FALSE(decoder.complete());
        EXPECT_FALSE(decoder.error().empty());
    }
    // The cuts fall after the signature and the first chunk's length (8 + 4 bytes), in the middle,
    // and just before IEND. In the last case the pixels are all there, but without the end chunk
    // the picture still isn't complete.
    for (std::size_t cut : {std::size_t(12), good.size() / 2, good.size() - 12}) {
        PngDecoder decoder;
        EXPECT_TRUE(feedAll(decoder, good.substr(0, cut), 0).error().empty());
        EXPECT_FALSE(decoder.complete()) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace orbel
