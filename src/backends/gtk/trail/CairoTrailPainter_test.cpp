#include "backends/gtk/trail/CairoTrailPainter.h"

#include "gesture/CircleTrailView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace orbel {
namespace {

constexpr int kWidth = 640, kHeight = 480;

// A loop that winds over itself, so that boxes catch crossings, sharp turns and the closing edge.
CircleTrailView windingView(bool finalized) {
    CircleTrailView view;
    for (int i = 0; i < 140; ++i) {
        const double angle = 2 * std::numbers::pi * i / 60;
        view.points.push_back({320 + (80 + i) * std::cos(angle), 240 + (60 + i * 0.6) * std::sin(angle)});
    }
    if (finalized) {
        view.loopPoints = view.points;
        view.finalized = true;
    }
    return view;
}

struct Painted {
    cairo_surface_t* surface;
    Painted(int width, int height) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
    ~Painted() { cairo_surface_destroy(surface); }
    std::uint32_t at(int x, int y) const {
        const auto* data = cairo_image_surface_get_data(surface);
        return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
    }
};

int largestChannelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return most;
}

// A repaint of a small box, as the trail window makes for each pointer move, shows what painting the whole trail
// shows there, though it strokes only the segments near the box.
TEST(CairoTrailPainter, APaintClippedToABoxMatchesTheWholePaintInIt) {
    for (const bool finalized : {false, true}) {
        const TrailDrawing drawing = windingView(finalized).drawing();
        Painted whole(kWidth, kHeight);
        cairo_t* cr = cairo_create(whole.surface);
        paintTrail(cr, drawing, kHeight);
        cairo_destroy(cr);
        cairo_surface_flush(whole.surface);

        // Boxes around points of the trail, its two ends (and so the closing edge) among them, top-left origin.
        const CircleTrailView view = windingView(finalized);
        for (const std::size_t at : {std::size_t(5), std::size_t(47), std::size_t(90), view.points.size() - 1}) {
            const int x = int(view.points[at].x) - 20, y = kHeight - int(view.points[at].y) - 20;
            SCOPED_TRACE(testing::Message() << (finalized ? "finalized" : "live") << " box at point " << at);
            constexpr int kBox = 40;
            Painted box(kBox, kBox);
            cairo_t* local = cairo_create(box.surface);
            cairo_translate(local, -x, -y);
            paintTrail(local, drawing, kHeight);
            cairo_destroy(local);
            cairo_surface_flush(box.surface);
            int worst = 0, painted = 0;
            for (int row = 0; row < kBox; ++row) {
                for (int column = 0; column < kBox; ++column) {
                    const std::uint32_t both[] = {box.at(column, row), whole.at(x + column, y + row)};
                    worst = std::max(worst, largestChannelDifference(both[0], both[1]));
                    painted += whole.at(x + column, y + row) != 0;
                }
            }
            EXPECT_GT(painted, 0) << "the box holds part of the trail";
            // The same shape rasterised on another surface differs by a few levels at its antialiased edges; a
            // segment left out would differ by the stroke's whole alpha.
            EXPECT_LE(worst, 12);
        }
    }
}

}  // namespace
}  // namespace orbel
