/*
 * Shows one clip: a web view clipped to a rounded card, a row of controls and a caption. The web
 * view is made elsewhere and handed in through setVideo, while update fills the texts and decides
 * whether the video or the unreachable message is visible. The two may be called in either order,
 * as each takes account of the other's state. The buttons only report to NotchBarActions, which is
 * held by reference and has to outlive the view.
 */
#include "backends/gtk/notch/NotchPlayerView.h"

#include "notch/NotchPalette.h"
#include "backends/gtk/notch/NotchWidgets.h"
#include "backends/gtk/RoundedWindowShape.h"

#include <gtk/gtk.h>

namespace orbel {

namespace w = notch_widgets;
namespace styles = notch_button_styles;

namespace {

// The frame, the message, the web view and its window shape all use this size, so they cover the
// same area.
constexpr int kVideoWidth = 508, kVideoHeight = 286;

// The web view draws square; its frame clips it to the rounded card before it draws, and strokes the outline after.
gboolean clipVideo(GtkWidget* frame, cairo_t* cr, gpointer) {
    addRoundedRect(cr, gtk_widget_get_allocated_width(frame), gtk_widget_get_allocated_height(frame),
                   NotchPlayerViewModel::kCornerRadius);
    cairo_clip(cr);
    // FALSE lets the drawing continue to the web view; the clip stays on the shared context for
    // it.
    return FALSE;
}

// The web view's own window may be drawn by the X server after everything its parent draws, so the corners cannot
// rely on the covers below: the window itself is cut to the card, a pixel inside its outline.
void shapeVideo(GtkWidget* video) {
    const double radius = NotchPlayerViewModel::kCornerRadius;
    // The card is 506 × 284; moved by one, it leaves a one-pixel margin on all four sides of the
    // video.
    cairo_region_t* card = roundedCardRegion(kVideoWidth - 2, kVideoHeight - 2, radius - 1);
    cairo_region_translate(card, 1, 1);
    // GTK keeps its own copy of the region and applies it on realizing the widget if there is no
    // window yet, so the region can be destroyed right away.
    gtk_widget_shape_combine_region(video, card);
    cairo_region_destroy(card);
}

gboolean outlineVideo(GtkWidget* frame, cairo_t* cr, gpointer) {
    // The clip set by clipVideo is still in force on this context and would hide the very corners
    // that are about to be painted.
    cairo_reset_clip(cr);
    // Where GTK draws the web view itself, it paints square whatever the clip says: the covers round it smoothly.
    const double width = gtk_widget_get_allocated_width(frame), height = gtk_widget_get_allocated_height(frame);
    cairo_rectangle(cr, 0, 0, width, height);
    addRoundedRect(cr, width, height, NotchPlayerViewModel::kCornerRadius);
    // With the even-odd rule, the area inside both the rectangle and the rounded card counts as
    // outside, so only the four corners are filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    const Color fill = NotchPalette::kObsidian;
    cairo_set_source_rgba(cr, fill.red, fill.green, fill.blue, fill.alpha);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Half the line width of 0.8, so the stroke covers 0 to 0.8 points from the edge and is not
    // cut in half by it.
    const double inset = 0.4;
    cairo_translate(cr, inset, inset);
    addRoundedRect(cr, width - 2 * inset, height - 2 * inset, NotchPlayerViewModel::kCornerRadius);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    return FALSE;
}

// The button shows only a symbol, so its name goes both to assistive technology and to the
// tooltip.
GtkWidget* circleButton(const char* symbolName, const char* name, std::function<void()> pressed) {
    GtkWidget* button =
        w::button(w::symbol(symbolName, 10, "notch-symbol"), "notch-circle-button", styles::round, std::move(pressed));
    w::setAccessibleName(button, name);
    w::setTooltip(button, name);
    return button;
}

}  // namespace

NotchPlayerView::NotchPlayerView(const NotchBarActions& actions) : actions_(actions) {
    root_ = w::box(false, 9, "notch-player");
    // As wide as the video and centred in the island; the controls and the caption keep to its width.
    gtk_widget_set_halign(root_, GTK_ALIGN_CENTER);
    frame_ = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(frame_), FALSE);
    gtk_widget_set_size_request(frame_, kVideoWidth, kVideoHeight);
    gtk_widget_set_halign(frame_, GTK_ALIGN_START);
    g_signal_connect(frame_, "draw", G_CALLBACK(clipVideo), nullptr);
    // Connected to run after the frame's own drawing, so the corners and the outline go on top of
    // the web view.
    g_signal_connect_after(frame_, "draw", G_CALLBACK(outlineVideo), nullptr);
    // The stage holds both the message and the web view; setVideo and update keep only one of them
    // visible at a time.
    stage_ = w::box(false, 0);
    gtk_container_add(GTK_CONTAINER(frame_), stage_);
    unreachable_ = w::label("", "notch-player-unreachable");
    gtk_widget_set_size_request(unreachable_, kVideoWidth, kVideoHeight);
    gtk_label_set_xalign(GTK_LABEL(unreachable_), 0.5);
    gtk_label_set_justify(GTK_LABEL(unreachable_), GTK_JUSTIFY_CENTER);
    gtk_label_set_line_wrap(GTK_LABEL(unreachable_), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(unreachable_), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_selectable(GTK_LABEL(unreachable_), TRUE);
    // Hidden until a model brings a message. setVideo reads this state, so it has to be right
    // before the first update.
    gtk_widget_hide(unreachable_);
    w::pack(stage_, unreachable_);
    gtk_widget_show(frame_);
    w::pack(root_, frame_);

    GtkWidget* controls = w::box(true, 6, "notch-player-controls");
    library_ = w::symbolTextButton("chevron.left", 10, "Library", "notch-player-library", styles::action, [this] {
        if (actions_.onStopClip) actions_.onStopClip();
    });
    w::pack(controls, library_);
    stepper_ = w::box(true, 3);
    w::pack(stepper_, circleButton("backward.fill", "Previous clip", [this] {
             if (actions_.onStepClip) actions_.onStepClip(-1);
         }));
    position_ = w::label("", "notch-player-position");
    gtk_widget_set_valign(position_, GTK_ALIGN_CENTER);
    w::pack(stepper_, position_);
    w::pack(stepper_, circleButton("forward.fill", "Next clip", [this] {
             if (actions_.onStepClip) actions_.onStepClip(+1);
         }));
    w::pack(controls, stepper_);
    replay_ = w::symbolTextButton("arrow.counterclockwise", 10, "", "notch-player-replay", styles::action, [this] {
        if (actions_.onReplayClip) actions_.onReplayClip();
    });
    w::pack(controls, replay_);
    w::pack(controls, w::flexibleSpace(), true);
    save_ = w::symbolTextButton("star", 10, "", "notch-player-save", styles::action, [this] {
        // The button is built once and serves every clip, so it reads the clip at the time of the
        // press; update keeps it current.
        if (actions_.onToggleSaveClip) actions_.onToggleSaveClip(clip_);
    });
    w::pack(controls, save_);
    w::pack(root_, controls);

    GtkWidget* caption = w::box(true, 5, "notch-player-caption");
    captionConcept_ = w::label("", "notch-caption-concept");
    w::pack(caption, captionConcept_);
    w::pack(caption, w::label("·", "notch-caption-dot"));
    captionTitle_ = w::label("", "notch-caption-title");
    gtk_label_set_ellipsize(GTK_LABEL(captionTitle_), PANGO_ELLIPSIZE_END);
    // Together with the ellipsis this makes the label ask for almost no width, and packing it to
    // expand gives it the space that is left.
    gtk_label_set_max_width_chars(GTK_LABEL(captionTitle_), 1);  // a long title would widen the stack past the video
    w::pack(caption, captionTitle_, true);
    w::pack(root_, caption);
    g_object_ref_sink(root_);
}

NotchPlayerView::~NotchPlayerView() {
    // Takes the web view out first, so that it is not still a child of the stage when the tree is
    // released.
    setVideo(nullptr);
    g_object_unref(root_);
}

void NotchPlayerView::setVideo(GtkWidget* webView) {
    // Handing in the same web view again must not remove it from the stage and add it back.
    if (video_ == webView) return;
    // Removing it drops the stage's reference, so a caller that wants to use the web view again
    // has to hold one of its own.
    if (video_) gtk_container_remove(GTK_CONTAINER(stage_), video_);
    video_ = webView;
    if (video_) {
        gtk_widget_set_size_request(video_, kVideoWidth, kVideoHeight);
        w::pack(stage_, video_);
        shapeVideo(video_);
        // A web view that arrives while the message is up stays hidden. The check reads the
        // message's own flag, so it also works while the whole view is off screen.
        gtk_widget_set_visible(video_, !gtk_widget_get_visible(unreachable_));
    }
}

void NotchPlayerView::update(const NotchPlayerViewModel& model) {
    clip_ = model.clip;
    w::setText(library_, model.libraryText);
    // Without a position to show, the previous and next buttons disappear along with the text.
    gtk_widget_set_visible(stepper_, model.positionText.has_value());
    if (model.positionText) w::setText(position_, *model.positionText);
    w::setText(replay_, model.replayLabel);
    w::setAccessibleName(replay_, "Replay " + model.replayLabel);

    w::setSymbolAndText(save_, model.saveSymbol, 10, model.saveText);
    w::setClass(save_, "saved", model.saved);

    gtk_widget_set_visible(unreachable_, model.unreachableText.has_value());
    if (model.unreachableText) w::setText(unreachable_, *model.unreachableText);
    // Applies the same rule as setVideo: the video is visible exactly when there is no message.
    // There may be no web view yet.
    if (video_) gtk_widget_set_visible(video_, !model.unreachableText);

    w::setText(captionConcept_, model.captionConcept);
    w::setText(captionTitle_, model.captionTitle);
}

}  // namespace orbel
