// Draws the application's icons from the brand glyph into a hicolor theme folder, at build time:
//   orbel_render_icons OUTPUT_FOLDER
// apps/: the brand mark on its deep-ink tile as PNG at the usual sizes and as SVG; symbolic/apps/: the tray glyph.
#include "app/StatusGlyph.h"
#include "notch/OrbelBrandMark.h"
#include "backends/gtk/CairoGlyphPainter.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <numbers>
#include <string>

namespace {

using orbel::GlyphDrawing;
using orbel::OrbelBrandMark;

constexpr int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr const char* kName = ORBEL_APPLICATION_ID;
// The mark's share of the tile; the tile's corner radius as a share of its side.
constexpr double kMarkShare = 0.78;
constexpr double kCornerShare = 0.22;

GlyphDrawing asGlyph(const OrbelBrandMark::Drawing& mark) {
    GlyphDrawing glyph;
    glyph.start = mark.start;
    for (const orbel::PathSegment& s : mark.segments) {
        glyph.segments.push_back({s.kind == orbel::PathSegment::Kind::curveTo, s.control1, s.control2, s.to});
    }
    glyph.lineWidth = mark.lineWidth;
    glyph.dotRadius = mark.dotRadius;
    glyph.dotCentres = {mark.dotCentres[0], mark.dotCentres[1]};
    return glyph;
}

void roundedSquare(cairo_t* cr, double size, double radius) {
    cairo_new_path(cr);
    cairo_arc(cr, size - radius, radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(cr, size - radius, size - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(cr, radius, size - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, radius, radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

// The application icon: the inverse brand mark, ivory with gold dots, on a deep-ink rounded tile.
void paintAppIcon(cairo_t* cr, double size) {
    const orbel::Color ink = OrbelBrandMark::kDeepInk;
    roundedSquare(cr, size, size * kCornerShare);
    cairo_set_source_rgba(cr, ink.red, ink.green, ink.blue, ink.alpha);
    cairo_fill(cr);
    OrbelBrandMark mark{.size = size * kMarkShare, .inverse = true};
    const OrbelBrandMark::Drawing drawing = mark.drawing(mark.size, mark.size);
    cairo_save(cr);
    cairo_translate(cr, size * (1 - kMarkShare) / 2, size * (1 - kMarkShare) / 2);
    orbel::CairoGlyphPainter::paint(cr, asGlyph(drawing), drawing.strokeColor, drawing.dotColor);
    cairo_restore(cr);
}

bool writePng(const std::string& path, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    paintAppIcon(cr, size);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool writeSvg(const std::string& path, double size) {
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), size, size);
    cairo_t* cr = cairo_create(surface);
    paintAppIcon(cr, size);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

std::string folder(const std::string& root, const std::string& sub) {
    const std::string path = root + "/" + sub;
    g_mkdir_with_parents(path.c_str(), 0755);
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    bool ok = true;
    for (int size : kPngSizes) {
        const std::string sized = std::to_string(size) + "x" + std::to_string(size);
        ok = writePng(folder(root, sized + "/apps") + "/" + kName + ".png", size) && ok;
    }
    ok = writeSvg(folder(root, "scalable/apps") + "/" + kName + ".svg", 256) && ok;
    // The symbolic grey is what themes recolour.
    ok = orbel::CairoGlyphPainter::writeSvg(folder(root, "symbolic/apps") + "/" + kName + "-symbolic.svg", 16, 16,
                                            orbel::StatusGlyph::drawing(16, 16), {0.745, 0.745, 0.745, 1}) &&
         ok;
    if (!ok) std::fprintf(stderr, "%s: could not write every icon into %s\n", argv[0], root.c_str());
    return ok ? 0 : 1;
}
