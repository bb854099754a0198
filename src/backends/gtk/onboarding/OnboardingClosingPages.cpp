/*
 * Builds two GTK pages, each as a vertical box whose widget tree is created once in the
 * constructor. The pages keep pointers to the widgets that change, and update() later writes text,
 * color and visibility into them instead of rebuilding. Ready page texts arrive at construction,
 * while the account page starts with blank labels and needs update() to fill them. Clicks are
 * forwarded to the OnboardingViewActions object, which is held by reference and so has to outlive
 * the pages. Custom shapes are painted with cairo in draw handlers.
 */
#include "backends/gtk/onboarding/OnboardingClosingPages.h"

#include "backends/gtk/CairoBrandMarkPainter.h"
#include "backends/gtk/onboarding/OnboardingWidgets.h"
#include "backends/gtk/SymbolIcons.h"

#include <cmath>

namespace orbel {

namespace {

const TextStyle kPrimaryTitle{13.5, 600, Color{0, 0, 0}};

// Returns a floating widget; the box it is packed into takes ownership, so the caller has nothing
// to release.
GtkWidget* readyRow(const ReadyRow& row) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    GtkWidget* key = styledLabel(row.key, TextStyle{11, 700, kOnboardingGold, true});
    // A minimum width lines the descriptions up across rows. With the 6 px margin on both sides, a
    // key that fits in 92 gives a capsule 104 wide; a longer key widens only its own row's
    // capsule.
    gtk_widget_set_size_request(key, 92, -1);
    GtkWidget* keyCapsule = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(keyCapsule), FALSE);
    g_object_set(key, "margin", 6, nullptr);
    gtk_container_add(GTK_CONTAINER(keyCapsule), key);
    // The unary plus turns the captureless lambda into a plain function pointer, which G_CALLBACK
    // can cast. Returning FALSE lets GTK go on to its default drawing, which puts the key text
    // over the painted background.
    g_signal_connect(keyCapsule, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer) -> gboolean {
                         addRoundedRectAt(cr, 0, 0, gtk_widget_get_allocated_width(widget),
                                          gtk_widget_get_allocated_height(widget), 6);
                         setSourceColor(cr, kOnboardingGold.withAlpha(0.14));
                         cairo_fill(cr);
                         return FALSE;
                     }),
                     nullptr);
    // The row keeps the window's width: a long key label leaves less room, and the description wraps.
    GtkWidget* description = styledLabel(row.description, TextStyle{12.5, 500, kWhite.withAlpha(0.88)}, true);
    gtk_label_set_justify(GTK_LABEL(description), GTK_JUSTIFY_LEFT);
    // Justification only aligns wrapped lines with one another; xalign 0 moves the whole text
    // block to the left edge of the wide space the label is given.
    gtk_label_set_xalign(GTK_LABEL(description), 0);
    gtk_box_pack_start(GTK_BOX(box), keyCapsule, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), description, TRUE, TRUE, 0);

    GtkWidget* frame = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(frame), FALSE);
    // The margins belong to the inner box, so they count as part of the frame's size and the
    // painted panel extends 12 px beside and 10 px above and below the content.
    g_object_set(box, "margin-start", 12, "margin-end", 12, "margin-top", 10, "margin-bottom", 10, nullptr);
    gtk_container_add(GTK_CONTAINER(frame), box);
    g_signal_connect(frame, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer) -> gboolean {
                         addRoundedRectAt(cr, 0, 0, gtk_widget_get_allocated_width(widget),
                                          gtk_widget_get_allocated_height(widget), 10);
                         setSourceColor(cr, kWhite.withAlpha(0.05));
                         cairo_fill(cr);
                         return FALSE;
                     }),
                     nullptr);
    return frame;
}

// The disc of radius 29 exactly fills the 58 px height requested for the area. The 24 px mark is
// centered on it: at width 400 the disc's center is (200, 29), and the mark starts at (188, 17),
// half its size away.
void paintReadyCheck(cairo_t* cr, GtkWidget* area, double width) {
    cairo_arc(cr, width / 2, 29, 29, 0, 2 * M_PI);
    setSourceColor(cr, kOnboardingGold.withAlpha(0.16));
    cairo_fill(cr);
    paintSymbol(cr, area, "checkmark", 24, kOnboardingGold, width / 2 - 12, 17);
}

}  // namespace

OnboardingReadyPage::OnboardingReadyPage(const ReadyView& view, OnboardingViewActions& actions)
    : root_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)) {
    // New widgets carry a floating reference. Sinking it gives the page a reference of its own, so
    // root_ survives removal from a container until the destructor drops it.
    g_object_ref_sink(root_);
    GtkWidget* check = gtk_drawing_area_new();
    gtk_widget_set_size_request(check, -1, 58);
    g_signal_connect(check, "draw", G_CALLBACK(+[](GtkWidget* area, cairo_t* cr, gpointer) -> gboolean {
                         paintReadyCheck(cr, area, gtk_widget_get_allocated_width(area));
                         return FALSE;
                     }),
                     nullptr);
    gtk_box_pack_start(GTK_BOX(root_), check, FALSE, FALSE, 14);
    gtk_box_pack_start(GTK_BOX(root_), styledLabel(view.title, TextStyle{21, 700}), FALSE, FALSE, 4);
    gtk_box_pack_start(GTK_BOX(root_), styledLabel(view.subtitle, TextStyle{13, 400, kWhite.withAlpha(0.6)}, true),
                       FALSE, FALSE, 4);
    GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_widget_set_margin_top(rows, 14);
    for (const ReadyRow& row : view.rows) gtk_box_pack_start(GTK_BOX(rows), readyRow(row), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(root_), rows, FALSE, FALSE, 0);
    status_ = styledLabel("", TextStyle{12, 500, kStatusTextColor}, true);
    gtk_widget_set_margin_top(status_, 12);
    gtk_box_pack_start(GTK_BOX(root_), status_, FALSE, FALSE, 0);
    start_ = textButton(view.buttonTitle, kPrimaryTitle, "orbel-primary");
    // Capturing the reference parameter binds to the caller's object, not to the parameter, so the
    // handler stays usable after the constructor returns as long as that object lives.
    onClicked(start_, [&actions] { actions.startUsing(); });
    // Packed at the end with expand, the button is offered all leftover height; aligning it to the
    // end keeps its natural height and pins it to the bottom.
    gtk_widget_set_valign(start_, GTK_ALIGN_END);
    gtk_box_pack_end(GTK_BOX(root_), start_, TRUE, TRUE, 0);
    gtk_widget_show_all(root_);
    // This has to follow gtk_widget_show_all, which would make the empty status line visible
    // again. It stays hidden until update() receives a status.
    gtk_widget_hide(status_);
}

OnboardingReadyPage::~OnboardingReadyPage() { g_object_unref(root_); }

// Without a status the line is only hidden and keeps its old text. Size 12 and weight 500 repeat
// the constructor's values, so just the color varies.
void OnboardingReadyPage::update(const std::optional<StatusLineView>& status) {
    gtk_widget_set_visible(status_, status.has_value());
    if (status) {
        setLabelText(status_, status->text);
        setLabelStyle(status_, TextStyle{12, 500, status->color});
    }
}

OnboardingAccountPage::OnboardingAccountPage(OnboardingViewActions& actions)
    : actions_(actions), root_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)) {
    g_object_ref_sink(root_);
    GtkWidget* header = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_box_pack_start(GTK_BOX(header), paintedArea(42, 42, [](cairo_t* cr, double, double) {
                           addRoundedRectAt(cr, 0, 0, 42, 42, 11);
                           setSourceColor(cr, kOnboardingIconTile);
                           cairo_fill(cr);
                           // Centers the 24 px mark in the 42 px tile: 9 + 24 + 9 = 42.
                           cairo_translate(cr, 9, 9);
                           paintBrandMark(cr, OrbelBrandMark{.size = 24, .inverse = true}, 24, 24);
                       }),
                       FALSE, FALSE, 0);
    GtkWidget* who = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    email_ = styledLabel("", TextStyle{14.5, 600});
    gtk_label_set_xalign(GTK_LABEL(email_), 0);
    // Cutting in the middle keeps both the start and the end of a long address readable, and lets
    // the label shrink instead of forcing the page wider.
    gtk_label_set_ellipsize(GTK_LABEL(email_), PANGO_ELLIPSIZE_MIDDLE);
    GtkWidget* signOut = textButton("Sign out", TextStyle{12, 500, kWhite.withAlpha(0.55)}, "orbel-link");
    gtk_widget_set_halign(signOut, GTK_ALIGN_START);
    onClicked(signOut, [this] { actions_.signOut(); });
    gtk_box_pack_start(GTK_BOX(who), email_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(who), signOut, FALSE, FALSE, 0);
    gtk_widget_set_valign(who, GTK_ALIGN_CENTER);
    gtk_box_pack_start(GTK_BOX(header), who, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(root_), header, FALSE, FALSE, 8);

    GtkWidget* usage = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_widget_set_margin_top(usage, 18);
    GtkWidget* usageTitle = styledLabel("Weekly usage", TextStyle{12.5, 500, kWhite.withAlpha(0.75)});
    gtk_label_set_xalign(GTK_LABEL(usageTitle), 0);
    usageLine_ = styledLabel("", TextStyle{11.5, 600, kWhite.withAlpha(0.85), true});
    gtk_label_set_xalign(GTK_LABEL(usageLine_), 0);
    // The handler reads view_ at each draw, so the bar follows whatever update() stored last. The
    // fill is capped at the track: if filledWidth(300) gave 330, 300 would be drawn. Because it
    // captures this, the area must not be drawn once the page is gone.
    bar_ = paintedArea(-1, 8, [this](cairo_t* cr, double width, double height) {
        addCapsule(cr, 0, 0, width, height);
        setSourceColor(cr, kWhite.withAlpha(0.1));
        cairo_fill(cr);
        addCapsule(cr, 0, 0, std::min(width, view_.filledWidth(width)), height);
        setSourceColor(cr, kOnboardingGold);
        cairo_fill(cr);
    });
    // The order in this list is the order from top to bottom.
    for (GtkWidget* child : {usageTitle, usageLine_, bar_}) gtk_box_pack_start(GTK_BOX(usage), child, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(root_), usage, FALSE, FALSE, 0);

    GtkWidget* rowContent = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_pack_start(GTK_BOX(rowContent), paintedArea(7, 7, [](cairo_t* cr, double, double) {
                           cairo_arc(cr, 3.5, 3.5, 3.5, 0, 2 * M_PI);
                           cairo_set_source_rgb(cr, 1, 0.58, 0);
                           cairo_fill(cr);
                       }),
                       FALSE, FALSE, 0);
    GtkWidget* rowTitle = styledLabel("", TextStyle{12, 500, kWhite.withAlpha(0.88)});
    // No member points to this label. update() finds it as the last child of rowContent, so
    // anything added to the row has to be packed before it.
    gtk_box_pack_start(GTK_BOX(rowContent), rowTitle, FALSE, FALSE, 0);
    permissionsRow_ = styledButton(rowContent, "orbel-link");
    gtk_widget_set_halign(permissionsRow_, GTK_ALIGN_START);
    gtk_widget_set_margin_top(permissionsRow_, 18);
    onClicked(permissionsRow_, [this] { actions_.openMissingPermission(); });
    gtk_box_pack_start(GTK_BOX(root_), permissionsRow_, FALSE, FALSE, 0);

    status_ = styledLabel("", TextStyle{12, 500, kStatusTextColor}, true);
    gtk_widget_set_margin_top(status_, 12);
    gtk_box_pack_start(GTK_BOX(root_), status_, FALSE, FALSE, 0);

    done_ = textButton("Done", kPrimaryTitle, "orbel-primary");
    onClicked(done_, [this] { actions_.done(); });
    gtk_widget_set_valign(done_, GTK_ALIGN_END);
    gtk_box_pack_end(GTK_BOX(root_), done_, TRUE, TRUE, 0);
    gtk_widget_show_all(root_);
}

OnboardingAccountPage::~OnboardingAccountPage() { g_object_unref(root_); }

void OnboardingAccountPage::update(const AccountView& view, const std::optional<StatusLineView>& status) {
    // Stored before the redraw is requested, because the bar's handler reads view_ rather than the
    // argument. gtk_widget_queue_draw only schedules the drawing; the labels refresh themselves,
    // but the bar can't know its data changed.
    view_ = view;
    setLabelText(email_, view.emailTitle);
    setLabelText(usageLine_, view.usageLine);
    gtk_widget_queue_draw(bar_);
    gtk_widget_set_visible(permissionsRow_, view.permissionsRow.has_value());
    if (view.permissionsRow) {
        // Relies on rowContent being the button's direct child, with the title label last in it.
        GtkWidget* content = gtk_bin_get_child(GTK_BIN(permissionsRow_));
        GList* children = gtk_container_get_children(GTK_CONTAINER(content));
        setLabelText(GTK_WIDGET(g_list_last(children)->data), *view.permissionsRow);
        // gtk_container_get_children returns a newly allocated list; only the list is freed, as
        // the widgets still belong to the box.
        g_list_free(children);
        // The button holds a box with a dot and a label, so its accessible name is set explicitly
        // and has to change along with the visible text.
        atk_object_set_name(gtk_widget_get_accessible(permissionsRow_), view.permissionsRow->c_str());
    }
    gtk_widget_set_visible(status_, status.has_value());
    if (status) {
        setLabelText(status_, status->text);
        setLabelStyle(status_, TextStyle{12, 500, status->color});
    }
}

}  // namespace orbel
