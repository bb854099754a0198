// The trail window on the test desktop, as the screen shows it.
#include "backends/gtk/trail/GtkTrailSurface.h"
#include "backends/testing/DesktopTesting.h"
#include "gesture/CircleTrailView.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace orbel {
namespace {

constexpr double kScreenHeight = 900;

bool isDarkGold(std::uint32_t pixel) {
    const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    return r > 110 && r > g + 20 && g > b + 40;
}

int largestChannelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return most;
}

// Moves come faster than frames, so that several of them become one update. The second lap runs a little wider,
// inside the room the window kept after the first, so that it is drawn by updates alone. What the screen shows once
// the last move is in must be what a whole repaint of the drawing shows: no point left out of an update, none put
// in the wrong place.
TEST(GtkTrailSurfaceDisplay, ALiveTrailDrawnMoveByMoveShowsWhatAWholeRepaintShows) {
    GtkTrailSurface surface(testing::windowPlacement(), {0, 0, 1440, kScreenHeight});
    CircleTrailView view;
    constexpr int kLap = 110;
    for (int i = 0; i <= 2 * kLap; ++i) {
        const double angle = 2 * std::numbers::pi * i / kLap, wider = std::max(0, i - kLap) / 5.5;
        view.points.push_back({720 + (90 + wider) * std::cos(angle), 450 + (70 + wider) * std::sin(angle)});
        if (view.points.size() < 2) continue;
        surface.display(view.drawing());
        if (!surface.isVisible()) surface.orderFrontRegardless();
        testing::spinUntil([] { return false; }, i % 3 ? 0.002 : 0.02);
    }
    const Point last = view.points.back();
    const int lastX = int(std::lround(last.x)), lastY = int(std::lround(kScreenHeight - last.y));
    ASSERT_TRUE(testing::spinUntil([&] {
        const auto pixel = testing::screenPixels(lastX, lastY, 1, 1);
        return pixel && isDarkGold(pixel->at(0, 0));
    })) << "the last move shows";

    const GtkTrailSurface::Extent window = surface.windowExtent();
    // The compositor may still bring what came last: read until two reads a little apart agree.
    const auto settled = [&] {
        std::optional<Bitmap> shown;
        testing::spinUntil([&] {
            testing::spinUntil([] { return false; }, 0.03);
            auto again = testing::screenPixels(window.x, window.y, window.width, window.height);
            const bool same = again && shown && again->pixels == shown->pixels;
            shown = std::move(again);
            return same;
        });
        return shown;
    };
    const std::optional<Bitmap> moved = settled();
    int repaints = 0;
    const gulong counting = g_signal_connect_swapped(
        gtk_widget_get_frame_clock(surface.widget()), "after-paint",
        G_CALLBACK(+[](gpointer count) { ++*static_cast<int*>(count); }), &repaints);
    gtk_widget_queue_draw(surface.widget());
    ASSERT_TRUE(testing::spinUntil([&] { return repaints > 0; }));
    g_signal_handler_disconnect(gtk_widget_get_frame_clock(surface.widget()), counting);
    const std::optional<Bitmap> whole = settled();
    ASSERT_TRUE(moved && whole);
    // An update strokes only the segments near it, which rasterises a few levels apart at antialiased edges; a
    // segment left out or put in the wrong place differs by a stroke's whole alpha.
    int differing = 0, worst = 0;
    for (std::size_t i = 0; i < whole->pixels.size(); ++i) {
        const int most = largestChannelDifference(whole->pixels[i], moved->pixels[i]);
        worst = std::max(worst, most);
        differing += most > 12;
    }
    EXPECT_EQ(differing, 0) << "pixels of the screen after the moves that a whole repaint changes (most by " << worst
                            << ")";
}

}  // namespace
}  // namespace orbel
