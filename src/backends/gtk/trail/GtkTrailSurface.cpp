/*
 * Shows a trail drawing in a click-through window that follows the trail's extent within a larger
 * frame. display() compares the new drawing with the last one, then either places the window anew
 * and repaints it whole, or hands the changed area to putChanged(), which gathers areas and sends
 * them as pixels at a limited rate. Both the draw signal and the direct updates take their image
 * from rendered(). Extents count from the frame's top left with y downwards, while drawing points
 * have y upwards, so points are flipped with the frame's height; subtracting windowExtent_ turns
 * frame positions into window positions.
 */
#include "backends/gtk/trail/GtkTrailSurface.h"

#include "backends/gtk/trail/CairoTrailPainter.h"
#include "backends/gtk/DesktopCoordinates.h"
#include "backends/gtk/GdkScreens.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

// Room the window keeps around the drawing, so that a growing trail resizes it only now and then.
constexpr int kGrowthRoom = 96;
// Updates go in no more often than a screen shows frames.
constexpr long long kFrameMicros = 1000000 / 60;
// Antialiasing reaches a pixel beyond the geometry.
constexpr double kAntialiasMargin = 2;

using Extent = GtkTrailSurface::Extent;

// Without a compositor nothing blends with what lies below: translucent strokes are painted solid, and the
// translucent fill is left out so that the circled content stays in sight.
TrailDrawing opaqueRendition(const TrailDrawing& drawing) {
    TrailDrawing opaque;
    // Taken by value, so that the alpha changes in a copy, which can then be moved into the
    // result.
    for (TrailPaint paint : drawing.paints) {
        if (paint.kind == TrailPaint::Kind::fill) continue;
        paint.color.alpha = 1;
        opaque.paints.push_back(std::move(paint));
    }
    return opaque;
}

// A stroke 6 wide reaches 3 + 2 = 5 beyond its points; a fill has no pen and needs the
// antialiasing room alone.
double marginOf(const TrailPaint& paint) {
    return (paint.kind == TrailPaint::Kind::stroke ? paint.lineWidth / 2 : 0) + kAntialiasMargin;
}

// The box around the points from `first` on, empty when there are none. A single point (10, 20) of
// a stroke 6 wide, in a frame 100 high, gives {5, 75, 10, 10}.
Extent extentOfPoints(const TrailPaint& paint, std::size_t first, double frameHeight) {
    if (first >= paint.points.size()) return {};
    double left = paint.points[first].x, right = left;
    double top = frameHeight - paint.points[first].y, bottom = top;
    for (std::size_t i = first + 1; i < paint.points.size(); ++i) {
        left = std::min(left, paint.points[i].x);
        right = std::max(right, paint.points[i].x);
        top = std::min(top, frameHeight - paint.points[i].y);
        bottom = std::max(bottom, frameHeight - paint.points[i].y);
    }
    const double margin = marginOf(paint);
    // Edges are rounded outwards, so that a partly covered pixel is inside.
    const int x = int(std::floor(left - margin)), y = int(std::floor(top - margin));
    return {x, y, int(std::ceil(right + margin)) - x, int(std::ceil(bottom + margin)) - y};
}

// Any difference here alters pixels already drawn, so repainting only the new end would not do.
bool samePen(const TrailPaint& a, const TrailPaint& b) {
    return a.kind == b.kind && a.closed == b.closed && a.color == b.color && a.lineWidth == b.lineWidth;
}

// The pixels a drawing covers within the window, as a region, rendered without antialiasing.
cairo_region_t* coveredRegion(const TrailDrawing& drawing, const Extent& window, double frameHeight) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, std::max(window.width, 1),
                                                       std::max(window.height, 1));
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -window.x, -window.y);
    paintTrail(cr, drawing, frameHeight);
    cairo_destroy(cr);
    cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
    cairo_surface_destroy(mask);
    return region;
}

}  // namespace

// An empty extent is contained in any other; shared edges count as inside.
bool GtkTrailSurface::Extent::contains(const Extent& other) const {
    return other.empty() || (other.x >= x && other.y >= y && other.x + other.width <= x + width &&
                             other.y + other.height <= y + height);
}

// An empty side is skipped, since its {0, 0, 0, 0} would stretch the result to the frame's corner.
Extent GtkTrailSurface::Extent::united(const Extent& other) const {
    if (empty()) return other;
    if (other.empty()) return *this;
    const int left = std::min(x, other.x), top = std::min(y, other.y);
    return {left, top, std::max(x + width, other.x + other.width) - left,
            std::max(y + height, other.y + other.height) - top};
}

// Empty stays empty: growing it by 96 would otherwise make a box 192 wide around nothing.
Extent GtkTrailSurface::Extent::grown(int by) const {
    return empty() ? *this : Extent{x - by, y - by, width + 2 * by, height + 2 * by};
}

// Both edges are clamped, not the size, so an extent wholly outside comes out empty: x -50 with
// width 30 gives left 0 and right 0.
Extent GtkTrailSurface::Extent::clippedTo(int frameWidth, int frameHeight) const {
    const int left = std::clamp(x, 0, frameWidth), top = std::clamp(y, 0, frameHeight);
    const int right = std::clamp(x + width, 0, frameWidth), bottom = std::clamp(y + height, 0, frameHeight);
    return {left, top, right - left, bottom - top};
}

Extent GtkTrailSurface::extentOf(const TrailDrawing& drawing, double frameHeight) {
    Extent extent;
    for (const TrailPaint& paint : drawing.paints) extent = extent.united(extentOfPoints(paint, 0, frameHeight));
    return extent;
}

// Compares the paints pair by pair and unites what each one adds; identical drawings give an empty
// extent. One pair that changed in another way than growing makes the whole of both drawings
// count, the old one too, as its pixels must be cleared.
Extent GtkTrailSurface::changedExtent(const TrailDrawing& before, const TrailDrawing& after, double frameHeight) {
    const auto everything = [&] { return extentOf(before, frameHeight).united(extentOf(after, frameHeight)); };
    if (before.paints.size() != after.paints.size()) return everything();
    Extent changed;
    for (std::size_t i = 0; i < after.paints.size(); ++i) {
        const TrailPaint& was = before.paints[i];
        const TrailPaint& is = after.paints[i];
        // The length test below has to precede std::equal, which reads this many points of the new
        // path without checking for its end.
        const std::size_t kept = was.points.size();
        // A closed path or a fill changes along its closing edge as well: only an open stroke grows at its end.
        if (!samePen(was, is) || is.closed || is.kind != TrailPaint::Kind::stroke || is.points.size() < kept ||
            !std::equal(was.points.begin(), was.points.end(), is.points.begin())) {
            return everything();
        }
        // The round cap at the old end becomes a join: repaint from the last point both share.
        if (is.points.size() > kept) changed = changed.united(extentOfPoints(is, kept ? kept - 1 : 0, frameHeight));
    }
    return changed;
}

GtkTrailSurface::GtkTrailSurface(WindowPlacement& placement, const Rect& frame)
    : placement_(placement), window_(placement.createWindow(PanelKind::trail)) {
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, "Orbel trail");
    gtk_window_set_accept_focus(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    gtk_widget_set_app_paintable(window_, TRUE);
    GdkScreen* screen = gtk_widget_get_screen(window_);
    // The visual has to be chosen before the window is realized; without an RGBA one the default
    // stays.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window_, rgba);

    g_signal_connect(window_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) {
                         static_cast<GtkTrailSurface*>(data)->paint(cr);
                         return TRUE;
                     }),
                     this);
    // Clicks go through to whatever is below. Given at each mapping, whoever maps it: a Wayland surface is made anew
    // then, and would lose a region given before, and take the pointer.
    g_signal_connect_after(window_, "map", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                               cairo_region_t* nowhere = cairo_region_create();
                               gtk_widget_input_shape_combine_region(widget, nowhere);
                               cairo_region_destroy(nowhere);
                           }),
                           nullptr);
    // The screen outlives this window, so the handler's id is kept for the destructor to
    // disconnect.
    compositedHandler_ = g_signal_connect_swapped(
        screen, "composited-changed",
        G_CALLBACK(+[](gpointer data) { static_cast<GtkTrailSurface*>(data)->updateShape(); }), this);
    // Has to be set before placeWindow(), which reads it.
    frame_ = frame;
    placeWindow({0, 0, 1, 1});
    pixels_ = placement.pixels(window_);
}

GtkTrailSurface::~GtkTrailSurface() {
    // The timer and the screen's handler both hold a bare `this`, so they go first; the window
    // goes last because the screen is looked up through it.
    dropPending();
    g_signal_handler_disconnect(gtk_widget_get_screen(window_), compositedHandler_);
    gtk_widget_destroy(window_);
}

void GtkTrailSurface::setFrame(const Rect& frame) {
    frame_ = frame;
    // The extent is relative to the frame, so it moves along with it and is clipped to the new
    // size.
    placeWindow(windowExtent_);
    updateShape();
}

bool GtkTrailSurface::isVisible() const { return gtk_widget_get_visible(window_); }

void GtkTrailSurface::orderFrontRegardless() {
    gtk_widget_show(window_);
    placement_.raise(window_);
}

void GtkTrailSurface::orderOut() {
    // Otherwise the timer could still send pixels to a hidden window.
    dropPending();
    gtk_widget_hide(window_);
}

void GtkTrailSurface::display(TrailDrawing drawing) {
    // Must be worked out before the old drawing is overwritten on the next line.
    const Extent changed = changedExtent(drawing_, drawing, frame_.height);
    drawing_ = std::move(drawing);
    const Extent needed = extentOf(drawing_, frame_.height);
    const bool shown = isVisible();
    if (!needed.empty() && !(shown && windowExtent_.contains(needed))) {
        // A hidden window starts afresh around the new drawing; a shown one only grows while the trail lasts.
        const Extent roomy = needed.grown(kGrowthRoom);
        placeWindow(shown ? windowExtent_.united(roomy) : roomy);
        dropPending();  // repainted whole
        gtk_widget_queue_draw(window_);
    } else if (!changed.empty()) {
        // An emptied drawing comes here as well: the changed area is then the old trail, which is
        // painted over with transparency.
        putChanged(changed);
    }
    if (!composited()) updateShape();
}

void GtkTrailSurface::paint(cairo_t* cr) const {
    // Painted here and sent as pixels: drawn on the window itself, the X server would rasterise the whole path
    // again for every small repaint.
    GdkRectangle clip;
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return;
    // The clip is in window coordinates, while rendered() expects frame coordinates.
    cairo_surface_t* pixels = rendered({clip.x + windowExtent_.x, clip.y + windowExtent_.y, clip.width, clip.height});
    // SOURCE replaces the pixels, so transparent ones erase the old trail instead of leaving it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, pixels, clip.x, clip.y);
    cairo_paint(cr);
    cairo_surface_destroy(pixels);
}

// The caller destroys the image. The translation puts the part's corner at the image's origin, so
// the trail is painted with its usual frame coordinates.
cairo_surface_t* GtkTrailSurface::rendered(const Extent& part) const {
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, part.width, part.height);
    cairo_t* local = cairo_create(pixels);
    cairo_translate(local, -part.x, -part.y);
    paintTrail(local, composited() ? drawing_ : opaqueRendition(drawing_), frame_.height);
    cairo_destroy(local);
    return pixels;
}

// Falls back on an ordinary redraw when there is no direct way to the pixels or the window is not
// mapped.
void GtkTrailSurface::putChanged(const Extent& changed) {
    if (!pixels_ || !gtk_widget_get_mapped(window_)) {
        gtk_widget_queue_draw_area(window_, changed.x - windowExtent_.x, changed.y - windowExtent_.y, changed.width,
                                   changed.height);
        return;
    }
    pending_ = pending_.united(changed);
    // A timer already running will take the merged area along.
    if (pendingSource_) return;
    const long long wait = lastPutMicros_ + kFrameMicros - g_get_monotonic_time();
    if (wait <= 0) {
        putPending();
        return;
    }
    // Rounded up to whole milliseconds so as not to fire early: 5000 µs after the last update
    // 11666 remain, which makes 12 ms.
    pendingSource_ = g_timeout_add(guint((wait + 999) / 1000), G_SOURCE_FUNC(+[](gpointer data) {
                                       auto* surface = static_cast<GtkTrailSurface*>(data);
                                       // Cleared because the source ends with this call; a stale
                                       // id would keep putChanged() from ever sending again.
                                       surface->pendingSource_ = 0;
                                       surface->putPending();
                                       return G_SOURCE_REMOVE;
                                   }),
                                   this);
}

void GtkTrailSurface::putPending() {
    // Margins can reach beyond the frame, and nothing is shown there.
    const Extent part = pending_.clippedTo(int(std::ceil(frame_.width)), int(std::ceil(frame_.height)));
    pending_ = {};
    if (part.empty()) return;
    lastPutMicros_ = g_get_monotonic_time();
    cairo_surface_t* pixels = rendered(part);
    const int x = part.x - windowExtent_.x, y = part.y - windowExtent_.y;
    // If the direct update is refused, the same area goes through the draw signal.
    if (!pixels_->put(pixels, x, y)) gtk_widget_queue_draw_area(window_, x, y, part.width, part.height);
    cairo_surface_destroy(pixels);
}

void GtkTrailSurface::dropPending() {
    pending_ = {};
    if (pendingSource_) g_source_remove(pendingSource_);
    pendingSource_ = 0;
}

bool GtkTrailSurface::composited() const { return gdk_screen_is_composited(gtk_widget_get_screen(window_)); }

void GtkTrailSurface::placeWindow(const Extent& extent) {
    const int width = int(std::ceil(frame_.width)), height = int(std::ceil(frame_.height));
    // Where a shown window cannot be resized, it spans the whole frame from the start and
    // display() need not grow it.
    Extent clipped = placement_.resizesShownWindows() ? extent.clippedTo(width, height) : Extent{0, 0, width, height};
    // A window cannot have zero size, so one pixel stands in for an empty extent.
    if (clipped.empty()) clipped = {0, 0, 1, 1};
    windowExtent_ = clipped;
    const Rect desktop = desktopFromGlobal(frame_, GdkScreens::primaryDesktopFrame());
    placement_.moveResize(window_, {std::round(desktop.x) + clipped.x, std::round(desktop.y) + clipped.y},
                          clipped.width, clipped.height);
}

// A null region removes the shape. Otherwise the mask is cut relative to windowExtent_, so this
// has to run after placeWindow() and again for each new drawing.
void GtkTrailSurface::updateShape() {
    if (composited()) {
        gtk_widget_shape_combine_region(window_, nullptr);
        return;
    }
    cairo_region_t* covered = coveredRegion(opaqueRendition(drawing_), windowExtent_, frame_.height);
    gtk_widget_shape_combine_region(window_, covered);
    cairo_region_destroy(covered);
}

}  // namespace orbel
