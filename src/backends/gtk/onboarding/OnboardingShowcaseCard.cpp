/*
 * Builds the card once and then drives it from two sides. update stores the latest view, while
 * onTick runs per frame, turns elapsed time into a demo phase and steps a spring for the switch
 * knob. The paint functions only read that shared state, so a change shows up only after a redraw
 * is queued. The signal handlers and the tick callback keep a raw pointer to the card, which is
 * why the destructor unhooks them before it lets the widgets go.
 */
#include "backends/gtk/onboarding/OnboardingShowcaseCard.h"

#include "backends/gtk/CairoBrandMarkPainter.h"
#include "backends/gtk/onboarding/OnboardingWidgets.h"
#include "backends/gtk/SymbolIcons.h"

#include <cmath>

namespace orbel {

namespace {

constexpr int kTileBackgroundSide = 86;
constexpr double kSwitchResponse = 0.3, kSwitchDamping = 0.78;

// The size is in the cairo context's own units, not points, so the text keeps its proportion to
// the shapes around it whatever the font resolution. x and y give the top left corner of the
// layout, not the baseline. The layout keeps its own copy of the font description, so both are
// released here.
void paintText(cairo_t* cr, const char* text, double size, int weight, const Color& color, double x, double y) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Sans");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, static_cast<PangoWeight>(weight));
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text, -1);
    setSourceColor(cr, color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

}  // namespace

double OnboardingShowcaseCard::demoPhaseAt(double seconds) {
    // The clock folds into a 3 s round trip: 0 to 1 is the way out, 1 to 2 the way back. At 2.25 s
    // cycle is 1.5, t is 0.5 and the eased result 0.5. Negative time counts as 0, which covers a
    // first frame stamped slightly before startTime_.
    const double cycle = std::fmod(std::max(seconds, 0.0), 2 * kDemoSeconds) / kDemoSeconds;
    const double t = cycle <= 1 ? cycle : 2 - cycle;  // reversing each time
    return t * t * (3 - 2 * t);
}

OnboardingShowcaseCard::OnboardingShowcaseCard(Haptics& haptics, std::optional<std::string> desktopFile)
    : tile_(std::make_unique<DraggableAppIconTile>(haptics, std::move(desktopFile))) {
    build();
}

OnboardingShowcaseCard::~OnboardingShowcaseCard() {
    // The tick and the tile's crossing handlers carry this, so they are removed while root_ and
    // tile_ are still alive. tile_ is a member and is destroyed only after this body has run.
    if (tick_) gtk_widget_remove_tick_callback(root_, tick_);
    g_signal_handlers_disconnect_by_data(tile_->widget(), this);
    g_object_unref(root_);
}

void OnboardingShowcaseCard::build() {
    root_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
    // Turns the floating reference into one the card owns, so root_ survives being taken out of a
    // container; the destructor gives it back.
    g_object_ref_sink(root_);
    gtk_widget_set_margin_top(root_, 14);
    gtk_container_set_border_width(GTK_CONTAINER(root_), 12);
    // Runs before the box's own draw handler, and returning FALSE lets that handler go on to draw
    // the children on top. The half-pixel inset centres the 1-wide border on whole pixels, which
    // keeps it sharp.
    g_signal_connect(root_, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer) -> gboolean {
                         const double w = gtk_widget_get_allocated_width(widget);
                         const double h = gtk_widget_get_allocated_height(widget);
                         addRoundedRectAt(cr, 0.5, 0.5, w - 1, h - 1, 18);
                         setSourceColor(cr, kWhite.withAlpha(0.045));
                         cairo_fill_preserve(cr);
                         cairo_set_line_width(cr, 1);
                         setSourceColor(cr, kWhite.withAlpha(0.09));
                         cairo_stroke(cr);
                         return FALSE;
                     }),
                     nullptr);

    GtkWidget* iconColumn = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    caption_ = styledLabel("Drag this icon", TextStyle{11, 600, kWhite.withAlpha(0.82)});
    GtkWidget* overlay = gtk_overlay_new();
    // The area is larger than the 86 square because hovering enlarges it to about 89.4, which
    // would otherwise be cut off at the edges.
    tileBackground_ = paintedArea(kTileBackgroundSide + 20, kTileBackgroundSide + 12,
                                  [this](cairo_t* cr, double w, double h) { paintTileBackground(cr, w, h); });
    gtk_container_add(GTK_CONTAINER(overlay), tileBackground_);
    GtkWidget* tile = tile_->widget();
    gtk_widget_set_halign(tile, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(tile, GTK_ALIGN_CENTER);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), tile);
    // The badge is painted over the tile's corner once the tile has drawn, and takes no input.
    g_signal_connect_after(overlay, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer self) -> gboolean {
                               static_cast<OnboardingShowcaseCard*>(self)->paintBadge(
                                   cr, widget, gtk_widget_get_allocated_width(widget),
                                   gtk_widget_get_allocated_height(widget));
                               return FALSE;
                           }),
                           this);
    gtk_box_pack_start(GTK_BOX(iconColumn), caption_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(iconColumn), overlay, FALSE, FALSE, 0);
    gtk_widget_set_valign(iconColumn, GTK_ALIGN_CENTER);
    gtk_box_pack_start(GTK_BOX(root_), iconColumn, FALSE, FALSE, 0);

    GtkWidget* arrowColumn = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    arrow_ = gtk_drawing_area_new();
    gtk_widget_set_size_request(arrow_, 28, 18);
    g_signal_connect(arrow_, "draw", G_CALLBACK(+[](GtkWidget* area, cairo_t* cr, gpointer self) -> gboolean {
                         static_cast<OnboardingShowcaseCard*>(self)->paintArrow(cr, area,
                                                                                gtk_widget_get_allocated_width(area));
                         return FALSE;
                     }),
                     this);
    gtk_box_pack_start(GTK_BOX(arrowColumn), arrow_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(arrowColumn),
                       styledLabel("drop", TextStyle{9.5, 600, kWhite.withAlpha(0.42), true}), FALSE, FALSE, 0);
    gtk_widget_set_valign(arrowColumn, GTK_ALIGN_CENTER);
    gtk_box_pack_start(GTK_BOX(root_), arrowColumn, FALSE, FALSE, 0);

    mock_ = paintedArea(150, 118, [this](cairo_t* cr, double w, double h) { paintSettingsMock(cr, w, h); });
    gtk_widget_set_valign(mock_, GTK_ALIGN_CENTER);
    // Packed from the end with expand, so the miniature takes the width the two columns leave; 150
    // is just its minimum, and its painting works from the real width.
    gtk_box_pack_end(GTK_BOX(root_), mock_, TRUE, TRUE, 0);

    auto hover = +[](GtkWidget*, GdkEventCrossing* event, gpointer self) -> gboolean {
        auto* card = static_cast<OnboardingShowcaseCard*>(self);
        // An inferior crossing means the pointer moved to or from a child window inside the tile,
        // so it is still over the tile and the highlight must not flicker.
        if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
        card->hovered_ = event->type == GDK_ENTER_NOTIFY;
        gtk_widget_queue_draw(card->tileBackground_);
        return FALSE;
    };
    gtk_widget_add_events(tile, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(tile, "enter-notify-event", G_CALLBACK(hover), this);
    g_signal_connect(tile, "leave-notify-event", G_CALLBACK(hover), this);

    // Taken from the same monotonic microsecond clock that frame times use, so onTick can subtract
    // one from the other.
    startTime_ = g_get_monotonic_time();
    tick_ = gtk_widget_add_tick_callback(root_, onTick, this, nullptr);
    gtk_widget_show_all(root_);
}

// Redrawing the whole card matters after a grant: onTick stops queuing redraws once the knob has
// settled, and it never queues the badge.
void OnboardingShowcaseCard::update(const DragShowcaseView& view) {
    view_ = view;
    setLabelText(caption_, view.caption);
    gtk_widget_queue_draw(root_);
}

gboolean OnboardingShowcaseCard::onTick(GtkWidget*, GdkFrameClock* clock, gpointer self) {
    auto* card = static_cast<OnboardingShowcaseCard*>(self);
    const gint64 now = gdk_frame_clock_get_frame_time(clock);
    // The first frame has no predecessor and steps by 0. Later gaps are capped, so a 2 s pause
    // moves the spring by 0.05 s rather than throwing the knob far past its end.
    const double dt = card->lastFrame_ ? std::min(double(now - card->lastFrame_) / G_USEC_PER_SEC, 0.05) : 0;
    card->lastFrame_ = now;
    card->demoPhase_ = demoPhaseAt(double(now - card->startTime_) / G_USEC_PER_SEC);
    // A damped spring towards the switch's state: stiffness and damping from its response and damping fraction.
    const double target = (card->view_.granted || card->demoPhase_ > 0.55) ? 1 : 0;
    const double omega = 2 * M_PI / kSwitchResponse;
    const double acceleration = omega * omega * (target - card->switchPosition_) -
                                2 * kSwitchDamping * omega * card->switchVelocity_;
    // Velocity is updated first and the position uses the new value; this order keeps a stepped
    // spring steadier than moving by the old velocity.
    card->switchVelocity_ += acceleration * dt;
    card->switchPosition_ += card->switchVelocity_ * dt;
    // After a grant the arrow stands still, so frames are needed only until the knob is within
    // 0.001 of its end. The tick itself stays installed until the destructor removes it.
    if (!card->view_.granted || std::abs(target - card->switchPosition_) > 0.001) {
        gtk_widget_queue_draw(card->arrow_);
        gtk_widget_queue_draw(card->mock_);
    }
    return G_SOURCE_CONTINUE;
}

void OnboardingShowcaseCard::paintTileBackground(cairo_t* cr, double width, double height) const {
    // Dragging wins over hovering: the square shrinks to about 80 even with the pointer on it, and
    // stays centred because x and y come from the scaled side.
    const double scale = view_.dragging ? 0.93 : (hovered_ ? 1.04 : 1.0);
    const double side = kTileBackgroundSide * scale;
    const double x = (width - side) / 2, y = (height - side) / 2;
    addRoundedRectAt(cr, x, y, side, side, 20 * scale);
    setSourceColor(cr, kWhite.withAlpha(hovered_ || view_.dragging ? 0.12 : 0.06));
    cairo_fill(cr);
}

void OnboardingShowcaseCard::paintBadge(cairo_t* cr, GtkWidget* widget, double width, double height) const {
    if (!view_.granted) return;
    // The badge: 30 right and 30 up of the centre, drawn over the tile's corner.
    const double cx = width / 2 + 30, cy = height / 2 - 30;
    // The black disc has radius 12 and the symbol is 22 wide, so a ring about 1 wide separates the
    // badge from the tile beneath.
    cairo_arc(cr, cx, cy, 12, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    paintSymbol(cr, widget, "checkmark.circle.fill", 22, kGranted, cx - 11, cy - 11);
}

void OnboardingShowcaseCard::paintArrow(cairo_t* cr, GtkWidget* area, double width) const {
    // The phase maps to a sway of -3 to 3. In the 28-wide area the 16-wide arrow starts between 3
    // and 9, so it is never clipped; after a grant it rests at 6.
    const double shift = view_.granted ? 0 : 6 * demoPhase_ - 3;
    paintSymbol(cr, area, "arrow.right", 16, view_.granted ? kGranted : kOnboardingGold, (width - 16) / 2 + shift, 1);
}

void OnboardingShowcaseCard::paintSettingsMock(cairo_t* cr, double width, double height) const {
    addRoundedRectAt(cr, 0.5, 0.5, width - 1, height - 1, 10);
    setSourceColor(cr, Color{0.11, 0.12, 0.15, 1});
    // Keeps the path for the border stroke that follows; a plain fill would discard it.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setSourceColor(cr, kWhite.withAlpha(0.1));
    cairo_stroke(cr);
    const Color lights[] = {{1, 0.37, 0.34}, {1, 0.74, 0.18}, {0.16, 0.79, 0.25}};
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, 12 + i * 10, 11, 3, 0, 2 * M_PI);
        setSourceColor(cr, lights[i]);
        cairo_fill(cr);
    }
    for (int row = 0; row < 2; ++row) {  // placeholder rows
        // At a width of 150 the bars are 130 and 100 long, at heights 24 and 38.
        addRoundedRectAt(cr, 10, 24 + row * 14, width - 20 - row * 30, 8, 4);
        setSourceColor(cr, kWhite.withAlpha(0.08));
        cairo_fill(cr);
    }
    const double rowY = 56, rowHeight = 30, rowX = 8, rowWidth = width - 16;
    const Color tint = view_.granted ? kGranted : kOnboardingGold;
    addRoundedRectAt(cr, rowX, rowY, rowWidth, rowHeight, 7);
    setSourceColor(cr, tint.withAlpha(view_.granted ? 0.15 : 0.12));
    cairo_fill_preserve(cr);
    setSourceColor(cr, tint.withAlpha(view_.granted ? 0.45 : 0.35));
    cairo_stroke(cr);
    addRoundedRectAt(cr, rowX + 6, rowY + 6, 18, 18, 5);
    setSourceColor(cr, kOnboardingIconTile);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, rowX + 8, rowY + 8);
    paintBrandMark(cr, OrbelBrandMark{.size = 14, .inverse = true}, 14, 14);
    cairo_restore(cr);
    paintText(cr, "Orbel Zizeriv", 10.5, 600, kWhite, rowX + 30, rowY + 8);

    const double switchX = rowX + rowWidth - 30, switchY = rowY + (rowHeight - 13) / 2;
    // The same 0.55 threshold as in onTick; if the two differ, track colour and knob disagree. The
    // track changes at once, while the knob glides after it.
    const bool on = view_.granted || demoPhase_ > 0.55;
    addCapsule(cr, switchX, switchY, 24, 13);
    setSourceColor(cr, on ? (view_.granted ? kGranted : kMacBlue) : kWhite.withAlpha(0.2));
    cairo_fill(cr);
    // The knob is 10 wide with a 1.5 inset at both ends of the 24-wide track, which leaves 11 of
    // travel. The clamp lets the spring's slight overshoot show but limits it to a tenth of that
    // travel.
    const double knobX = switchX + 1.5 + std::clamp(switchPosition_, -0.1, 1.1) * (24 - 10 - 3);
    cairo_arc(cr, knobX + 5, switchY + 6.5, 5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    addRoundedRectAt(cr, 10, rowY + rowHeight + 10, width - 50, 8, 4);
    setSourceColor(cr, kWhite.withAlpha(0.08));
    cairo_fill(cr);
}

}  // namespace orbel
