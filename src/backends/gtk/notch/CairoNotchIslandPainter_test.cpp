#include "backends/gtk/notch/CairoNotchIslandPainter.h"

#include "notch/NotchPalette.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

namespace orbel {
namespace {

constexpr Size kCanvas{604, 540};

NotchIslandLook expandedLibrary() {
    NotchIslandLook look;
    look.islandSize = {524, 276};
    look.frameSize = {552, 276};
    look.topEarRadius = 14;
    look.bottomRadius = 26;
    look.glowOpacity = 0.085;
    look.glowEndRadius = 240;
    look.outlineMiddleOpacity = 0.14;
    look.outlineBottomOpacity = 0.18;
    look.shadowOpacity = 0.62;
    look.shadowRadius = 26;
    look.shadowOffsetY = 14;
    return look;
}

struct Rgba {
    double red, green, blue, alpha;
};

class Painted {
public:
    Painted(const NotchIslandLook& look, bool composited)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kCanvas.width), int(kCanvas.height))) {
        cairo_t* cr = cairo_create(surface_);
        CairoNotchIslandPainter(kCanvas).paint(cr, look, composited);
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
    }
    ~Painted() { cairo_surface_destroy(surface_); }

    // Unpremultiplied, 0 to 1.
    Rgba at(int x, int y) const {
        const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        const double a = ((p >> 24) & 0xff) / 255.0;
        if (a == 0) return {0, 0, 0, 0};
        return {((p >> 16) & 0xff) / 255.0 / a, ((p >> 8) & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a, a};
    }

private:
    cairo_surface_t* surface_;
};

TEST(CairoNotchIslandPainter, BodyHangsFromTheTopCentreWithEarsAndRoundedBottom) {
    const Painted island(expandedLibrary(), true);
    // The body is 524 wide: x 40 to 564. Its middle is the obsidian fill (the glow has faded out by then).
    const Rgba middle = island.at(302, 260);
    EXPECT_NEAR(middle.red, NotchPalette::kObsidian.red, 0.02);
    EXPECT_NEAR(middle.blue, NotchPalette::kObsidian.blue, 0.02);
    EXPECT_DOUBLE_EQ(middle.alpha, 1);
    // The ears flare into the top edge: filled at the very top just outside the body, not lower down.
    EXPECT_GT(island.at(36, 0).alpha, 0.9);
    EXPECT_LT(island.at(36, 30).alpha, 0.7);  // only the shadow there
    // A bottom corner of 26 is cut away.
    EXPECT_LT(island.at(42, 274).alpha, 0.7);
    EXPECT_DOUBLE_EQ(island.at(70, 274).alpha, 1);
}

TEST(CairoNotchIslandPainter, GoldGlowsFromTheTopCentreOnlyWhenItIsAskedFor) {
    NotchIslandLook look = expandedLibrary();
    const Painted glowing(look, true);
    look.glowOpacity = 0;
    const Painted plain(look, true);
    EXPECT_GT(glowing.at(302, 10).red - glowing.at(302, 10).blue, 0.03);
    EXPECT_NEAR(plain.at(302, 10).red - plain.at(302, 10).blue, NotchPalette::kObsidian.red - NotchPalette::kObsidian.blue,
                0.01);
}

TEST(CairoNotchIslandPainter, ShadowFallsBelowTheBodyOnlyWhereACompositorBlendsIt) {
    const Painted composited(expandedLibrary(), true);
    const Painted opaque(expandedLibrary(), false);
    const Rgba under = composited.at(302, 276 + 14);
    EXPECT_GT(under.alpha, 0.15);
    EXPECT_LT(under.alpha, 0.62);
    EXPECT_LT(composited.at(302, 276 + 60).alpha, 0.05);
    EXPECT_DOUBLE_EQ(opaque.at(302, 276 + 14).alpha, 0);
}

TEST(CairoNotchIslandPainter, OutlineBrightensTowardsTheBottom) {
    const Painted island(expandedLibrary(), false);
    // The stroke straddles the body's side at x = 40; at the top it is clear, near the bottom white 0.18.
    const double top = island.at(40, 20).red;
    const double bottom = island.at(40, 240).red;
    EXPECT_GT(bottom, top + 0.04);
}

}  // namespace
}  // namespace orbel
