// Reading the shell's picture of a 1040 × 720 region into the bitmap the capture marks: our reader, fed as the
// pipe delivers, beside what it replaced (GDK's loader, drawn by cairo). The PNG is written as the shell writes
// it, by GDK with its defaults, from a screen-like picture: flat panes, text-like grain and a gradient.
#include "backends/gtk/PngDecoder.h"

#include <benchmark/benchmark.h>
#include <gdk/gdk.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace orbel {
namespace {

constexpr int kWidth = 1040, kHeight = 720;
constexpr std::size_t kPipeBytes = 64 * 1024;

const std::string& screenPng() {
    static const std::string png = [] {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kWidth, kHeight);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        std::uint32_t seed = 7;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                guchar* p = pixels + y * stride + x * 4;
                seed = seed * 1664525 + 1013904223;
                const bool text = x > 80 && x < 700 && y % 24 < 14 && (seed >> 28) < 6;
                const guchar shade = x < 80 ? 0x30 : text ? 0x20 : guchar(0xF0 - y / 24);
                p[0] = shade;
                p[1] = shade;
                p[2] = x > 760 ? guchar(x / 5) : shade;
                p[3] = 0xFF;
            }
        }
        gchar* buffer = nullptr;
        gsize size = 0;
        gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
        std::string bytes(buffer, size);
        g_free(buffer);
        g_object_unref(pixbuf);
        return bytes;
    }();
    return png;
}

void PngDecoderAsThePipeDelivers(benchmark::State& state) {
    const std::string& png = screenPng();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(png.data());
    for (auto _ : state) {
        PngDecoder decoder;
        for (std::size_t at = 0; at < png.size(); at += kPipeBytes)
            decoder.feed(bytes + at, std::min(kPipeBytes, png.size() - at));
        if (!decoder.complete()) return state.SkipWithError(decoder.error().c_str());
        benchmark::DoNotOptimize(decoder.take());
    }
    state.counters["png_kib"] = double(png.size()) / 1024;
}
BENCHMARK(PngDecoderAsThePipeDelivers)->Unit(benchmark::kMillisecond);

// The anchor: the loader and cairo's paint, as the pictures were read before.
void GdkLoaderDrawnByCairo(benchmark::State& state) {
    const std::string& png = screenPng();
    for (auto _ : state) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
        gdk_pixbuf_loader_close(loader, nullptr);
        Bitmap bitmap(kWidth, kHeight);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(bitmap.pixels.data()), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
        cairo_t* cr = cairo_create(surface);
        gdk_cairo_set_source_pixbuf(cr, gdk_pixbuf_loader_get_pixbuf(loader), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        g_object_unref(loader);
        benchmark::DoNotOptimize(bitmap);
    }
}
BENCHMARK(GdkLoaderDrawnByCairo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orbel
