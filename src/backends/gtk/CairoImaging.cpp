#include "backends/gtk/CairoImaging.h"

#include "backends/gtk/PngEncoder.h"
#include "backends/freedesktop/WorkerPool.h"
#include "backends/freedesktop/WorkerThread.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace orbel {

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// A cairo surface over the bitmap's own pixels; ARGB32 rows are exactly width × 4 bytes.
Surface surfaceOver(Bitmap& image) {
    return Surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                                       CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4),
                   cairo_surface_destroy);
}

bool usable(cairo_surface_t* surface) { return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }

struct PngReader {
    std::string_view bytes;
    std::size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Below this many pixels of the result waking the workers costs more than the drawing.
constexpr std::size_t kMinPartPixels = 64 * 1024;

// Pixels to draw from: rows of `width` 32-bit words in cairo's `format`.
struct Source {
    const std::uint32_t* pixels;
    int width;
    int height;
    cairo_format_t format;
};

// Rows [firstRow, endRow) of `into`, drawn with the transform of the whole and clipped to the band, so that bands
// drawn at once write apart and meet without a seam (cairo steps its filter from a band's top, so a row may round a
// level apart from the whole drawn at once). Each has its own surfaces, so that they share nothing cairo writes.
bool paintBand(const Source& source, Bitmap& into, int firstRow, int endRow) {
    // The source is only read; cairo merely takes its pixels through a non-const pointer.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(source.pixels));
    Surface from(cairo_image_surface_create_for_data(data, source.format, source.width, source.height, source.width * 4),
                 cairo_surface_destroy);
    Surface to = surfaceOver(into);
    if (!usable(from.get()) || !usable(to.get())) return false;
    Context cr(cairo_create(to.get()), cairo_destroy);
    cairo_rectangle(cr.get(), 0, firstRow, into.width, endRow - firstRow);
    cairo_clip(cr.get());
    cairo_scale(cr.get(), double(into.width) / source.width, double(into.height) / source.height);
    cairo_set_source_surface(cr.get(), from.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);  // no dark fringe at the edges
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cairo_surface_flush(to.get());
    return cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
}

// The source drawn scaled over the whole of `into`, a large one in bands on the shared workers.
bool paintScaled(const Source& source, Bitmap& into) {
    if (into.empty() || source.width <= 0 || source.height <= 0) return false;
    const std::size_t parts = std::clamp<std::size_t>(into.pixels.size() / kMinPartPixels, 1,
                                                      std::min<std::size_t>(WorkerPool::kSharedWorkers + 1,
                                                                            std::size_t(into.height)));
    std::atomic<bool> ok{true};
    const auto band = [&](std::size_t i) {
        const int first = int(std::size_t(into.height) * i / parts), end = int(std::size_t(into.height) * (i + 1) / parts);
        if (!paintBand(source, into, first, end)) ok = false;
    };
    if (parts == 1) {
        band(0);
    } else {
        WorkerPool::shared().run(parts, band);
    }
    return ok;
}

}  // namespace

std::optional<Bitmap> CairoImaging::decodePng(std::string_view bytes) const {
    PngReader reader{bytes};
    Surface decoded(cairo_image_surface_create_from_png_stream(readPng, &reader), cairo_surface_destroy);
    if (!usable(decoded.get())) return std::nullopt;
    const int width = cairo_image_surface_get_width(decoded.get());
    const int height = cairo_image_surface_get_height(decoded.get());
    if (width <= 0 || height <= 0) return std::nullopt;
    // Whatever format the file had, draw it into the bitmap's layout.
    Bitmap image(width, height);
    Surface target = surfaceOver(image);
    if (!usable(target.get())) return std::nullopt;
    Context cr(cairo_create(target.get()), cairo_destroy);
    cairo_set_source_surface(cr.get(), decoded.get(), 0, 0);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cairo_surface_flush(target.get());
    return image;
}

std::optional<Bitmap> CairoImaging::scaled(const Bitmap& image, int width, int height) const {
    if (image.empty() || width <= 0 || height <= 0) return std::nullopt;
    Bitmap result(width, height);
    if (!paintScaled({image.pixels.data(), image.width, image.height, CAIRO_FORMAT_ARGB32}, result)) return std::nullopt;
    return result;
}

bool CairoImaging::scaleOpaque(const std::uint32_t* pixels, int width, int height, Bitmap& into) {
    return paintScaled({pixels, width, height, CAIRO_FORMAT_RGB24}, into);
}

bool CairoImaging::strokeEllipse(Bitmap& image, const Rect& box, const Color& color, double lineWidth) const {
    if (image.empty() || box.width <= 0 || box.height <= 0) return false;
    Surface surface = surfaceOver(image);
    if (!usable(surface.get())) return false;
    Context cr(cairo_create(surface.get()), cairo_destroy);
    // The box has its origin at the bottom-left; cairo's is at the top-left.
    const double top = image.height - box.maxY();
    cairo_save(cr.get());
    cairo_translate(cr.get(), box.midX(), top + box.height / 2);
    cairo_scale(cr.get(), box.width / 2, box.height / 2);
    cairo_arc(cr.get(), 0, 0, 1, 0, 2 * G_PI);
    cairo_restore(cr.get());  // stroke with an even pen, not one stretched by the scale
    cairo_set_source_rgba(cr.get(), color.red, color.green, color.blue, color.alpha);
    cairo_set_line_width(cr.get(), lineWidth);
    cairo_stroke(cr.get());
    cairo_surface_flush(surface.get());
    return cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
}

void CairoImaging::encodePng(Bitmap image, std::function<void(std::optional<std::string>)> done) {
    struct Job {
        Bitmap image;
        std::optional<std::string> png;
    };
    auto job = std::make_shared<Job>(Job{std::move(image), std::nullopt});
    runOnWorkerThread([job] { job->png = orbel::encodePng(job->image); },
                      [job, done = std::move(done)] { done(std::move(job->png)); });
}

}  // namespace orbel
