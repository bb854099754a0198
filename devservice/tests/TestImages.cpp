/*
 * Draws test pictures in memory with cairo and returns them as Base64 PNG data URLs. Each public
 * function creates its own surface, draws through a context, releases the context, encodes the PNG
 * into a string and then destroys the surface. captureDataUrl also writes pixels directly, between
 * the drawing and the encoding. No state is kept between calls.
 */
#include "TestImages.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace orbel::devservice::testing {

namespace {

// Cairo hands over the PNG in pieces and passes the string through as target, so each call
// appends. The length is needed because PNG data holds zero bytes.
cairo_status_t appendBytes(void* target, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Packs three bytes into 24 bits and writes them as four characters of six bits. Missing bytes at
// the end count as zero and their characters become '='. For example, "Ma" gives 0x4D6100, whose
// first three groups are 19, 22 and 4, so the result is "TWE=".
std::string base64(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        // Without the step through unsigned char, a byte such as 0x89 could be sign-extended and
        // overwrite the bits of the byte before it.
        if (i + 1 < bytes.size()) chunk |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

// The surface stays the caller's to destroy.
std::string pngDataUrl(cairo_surface_t* surface) {
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    return "data:image/png;base64," + base64(png);
}

// A photograph's worth of pixels: a few soft colour fields and per-pixel grain, the same for every run.
void paintPhoto(cairo_surface_t* surface, int left, int top, int width, int height) {
    // Cairo must finish pending drawing before its pixels are touched directly, and must be told
    // afterwards with mark_dirty, or it may work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The fixed seed repeats the grain. The distribution's method is left to the standard library,
    // so exact pixels may differ between library implementations.
    std::mt19937 grain(7);
    std::uniform_int_distribution<int> noise(-24, 24);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and may include padding, so it is applied before the cast; left
        // counts whole pixels and is added after it.
        auto* row = reinterpret_cast<uint32_t*>(pixels + (top + y) * stride) + left;
        for (int x = 0; x < width; ++x) {
            // Both run from 0 to just below 1, so the colour fields keep their shape at any size.
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            // The channels stay within 30 to 210, 30 to 190 and 30 to 170. Grain of up to 24
            // either way keeps them within 6 to 234, so the clamp matters only if these numbers
            // change.
            const double field[3] = {120 + 90 * std::sin(6 * u + 2 * v), 110 + 80 * std::cos(5 * v - 3 * u),
                                     100 + 70 * std::sin(9 * u * v + 1)};
            uint32_t pixel = 0;
            for (const double channel : field) {
                // Red is shifted in first and ends up in bits 16 to 23, as RGB24 wants it: 200,
                // 100 and 50 give 0xC86432.
                pixel =
                    (pixel << 8) | static_cast<uint32_t>(std::clamp(static_cast<int>(channel) + noise(grain), 0, 255));
            }
            row[x] = pixel;
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

std::string captureDataUrl(int width, int height, const std::string& heading) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Only the width sets the scale: 460 gives 0.5, so the heading is set at size 15 with its
    // baseline at y 25.
    const double scale = width / 920.0;
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 30 * scale);
    cairo_move_to(cr, 24 * scale, 50 * scale);
    cairo_show_text(cr, heading.c_str());
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 16 * scale);
    const char* lines[] = {"Each step moves the parameters a little", "against the slope of the loss,",
                           "so the loss falls step by step.",         "A smaller learning rate takes smaller",
                           "steps and needs more of them.",           "Too large a rate overshoots the valley."};
    double baseline = 100 * scale;
    for (const char* line : lines) {
        cairo_move_to(cr, 24 * scale, baseline);
        cairo_show_text(cr, line);
        baseline += 26 * scale;
    }
    cairo_destroy(cr);
    // At 920 x 637 the photograph starts at (440, 80) and is 456 wide and 533 high, which leaves a
    // margin of 24 at the right and bottom.
    const int photoLeft = static_cast<int>(440 * scale);
    const int photoTop = static_cast<int>(80 * scale);
    paintPhoto(surface, photoLeft, photoTop, width - photoLeft - static_cast<int>(24 * scale),
               height - photoTop - static_cast<int>(24 * scale));
    std::string url = pngDataUrl(surface);
    cairo_surface_destroy(surface);
    return url;
}

std::string slideDataUrl(const std::string& text, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 30);
    // The y given here is the text's baseline, so it lies a little below the middle: 71 for a
    // height of 120. Text is not wrapped, and what passes the right edge is lost.
    cairo_move_to(cr, 20, height / 2.0 + 11);
    cairo_show_text(cr, text.c_str());
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_surface_destroy(surface);
    return "data:image/png;base64," + base64(png);
}

std::string framedDataUrl(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // White covers all but the outer 4 pixels of the red: a 100 x 60 picture gets a 92 x 52
    // middle. Whole-number edges keep the border sharp, with no blended pixels. The frame needs
    // more than 8 pixels each way.
    cairo_rectangle(cr, 4, 4, width - 8, height - 8);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_surface_destroy(surface);
    return "data:image/png;base64," + base64(png);
}

}  // namespace orbel::devservice::testing
