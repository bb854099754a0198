/*
 * Builds the clip library's widgets once and afterwards brings them into line with a model on each
 * update. Pressing a tab, a row's buttons or a clear button only calls a callback in
 * NotchBarActions, if it is set; the result shows when update next receives a model. The gold pill
 * has its own path: slidePill aims a spring at the selected tab, a tick callback queues redraws
 * until it settles, and drawPill paints the spring's value for the current frame. The actions are
 * held by reference and have to outlive the view.
 */
#include "backends/gtk/notch/NotchLibraryView.h"

#include "notch/NotchPalette.h"
#include "backends/gtk/notch/NotchWidgets.h"

#include <gtk/gtk.h>

#include <cmath>

namespace orbel {

namespace w = notch_widgets;
namespace styles = notch_button_styles;

namespace {

constexpr Spring kPillSpring{0.32, 0.82};
constexpr int kRowHeight = 49;  // a row and the spacing under it make the 54 points of a list row

// The frame clock counts in microseconds, so 2,500,000 becomes 2.5. Starting, drawing and settling
// the pill all take their time from here, which keeps them on one time scale.
double seconds(GdkFrameClock* clock) { return double(gdk_frame_clock_get_frame_time(clock)) / G_USEC_PER_SEC; }

// Both labels start empty and are filled by updateTab, which finds them by position: the name has
// to be packed first and the count second.
GtkWidget* tab(std::function<void()> pressed) {
    GtkWidget* row = w::box(true, 4);
    w::pack(row, w::label("", "notch-tab-name"));
    w::pack(row, w::label("", "notch-tab-count"));
    return w::button(row, "notch-tab", styles::tab, std::move(pressed));
}

// Hover of a whole row: the pointer may pass over its buttons without leaving it.
gboolean onRowCrossing(GtkWidget* widget, GdkEventCrossing* event, gpointer) {
    if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    w::setClass(widget, "hovered", event->type == GDK_ENTER_NOTIFY);
    return FALSE;
}

}  // namespace

NotchLibraryView::NotchLibraryView(const NotchBarActions& actions) : actions_(actions) {
    root_ = w::box(false, 8, "notch-library");
    w::pack(root_, buildTabs());
    w::pack(root_, buildSearch());

    scroller_ = gtk_scrolled_window_new(nullptr, nullptr);
    // The external policy lets the rows scroll vertically without a scroll bar. With no horizontal
    // scrolling, the rows' minimum width counts towards the width of the view, which is one reason
    // their long texts are ellipsized.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller_), GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL);
    // The height comes from the model in update, not from the natural height of the rows.
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller_), FALSE);
    // This spacing of 5 and kRowHeight of 49 add up to the 54 points of a list row, so changing
    // one means changing the other.
    rows_ = w::box(false, 5, "notch-rows");
    rowList_.emplace(rows_);
    gtk_container_add(GTK_CONTAINER(scroller_), rows_);
    gtk_widget_show(scroller_);
    w::pack(root_, scroller_);

    emptyText_ = w::label("", "notch-empty-text");
    gtk_label_set_line_wrap(GTK_LABEL(emptyText_), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(emptyText_), 60);
    w::pack(root_, emptyText_);
    // Takes over the floating reference, so the tree stays alive until the destructor lets go of
    // it, whether or not it sits in a container.
    g_object_ref_sink(root_);
}

NotchLibraryView::~NotchLibraryView() {
    // The callback carries a pointer to this view, and the widget can outlive the view if someone
    // else holds a reference. A zero id means that none is running.
    if (tickId_) gtk_widget_remove_tick_callback(pillArea_, tickId_);
    g_object_unref(root_);
}

GtkWidget* NotchLibraryView::buildTabs() {
    GtkWidget* row = w::box(true, 6, "notch-tab-row");
    GtkWidget* segments = w::box(true, 2, "notch-segments");
    // The press does not select the tab by itself; the selected class and the pill follow from the
    // next model.
    savedTab_ = tab([this] {
        if (actions_.onFilterChanged) actions_.onFilterChanged(NotchClipFilter::saved);
    });
    recentTab_ = tab([this] {
        if (actions_.onFilterChanged) actions_.onFilterChanged(NotchClipFilter::recent);
    });
    w::pack(segments, savedTab_);
    w::pack(segments, recentTab_);

    // The gold pill is drawn under the tabs, before they draw, so that it can slide from one to the other.
    pillArea_ = segments;
    g_signal_connect(segments, "draw", G_CALLBACK(&NotchLibraryView::drawPill), this);
    // The tabs have no usable allocation before the first layout, so the pill is first placed from
    // here. Later layouts, such as a count growing wider, move it again. The connection is swapped
    // so that the view arrives as the first argument.
    g_signal_connect_swapped(segments, "size-allocate",
                             G_CALLBACK(+[](gpointer data) { static_cast<NotchLibraryView*>(data)->slidePill(); }),
                             this);

    GtkWidget* track = w::box(true, 0, "notch-segment-track");
    w::pack(track, segments);
    w::pack(row, track);
    w::pack(row, w::flexibleSpace(), true);
    clearRecent_ = w::button(w::label("", "notch-clear-recent-text"), "notch-clear-recent", styles::action, [this] {
        if (actions_.onClearClips) actions_.onClearClips();
    });
    gtk_widget_set_valign(clearRecent_, GTK_ALIGN_CENTER);
    w::pack(row, clearRecent_);
    return row;
}

GtkWidget* NotchLibraryView::buildSearch() {
    search_ = w::box(true, 6, "notch-search");
    w::pack(search_, w::symbol("magnifyingglass", 10, "notch-search-symbol"));
    searchEntry_ = gtk_entry_new();
    gtk_entry_set_has_frame(GTK_ENTRY(searchEntry_), FALSE);
    w::addClasses(searchEntry_, "notch-search-entry");
    gtk_widget_show(searchEntry_);
    g_signal_connect(searchEntry_, "changed", G_CALLBACK(+[](GtkEditable* entry, gpointer data) {
                         auto* self = static_cast<NotchLibraryView*>(data);
                         // Setting the entry's text from update also emits "changed"; without this
                         // check the model's own query would be reported back as if the user had
                         // typed it.
                         if (self->settingSearch_ || !self->actions_.onSearchQueryChanged) return;
                         self->actions_.onSearchQueryChanged(gtk_entry_get_text(GTK_ENTRY(entry)));
                     }),
                     this);
    w::pack(search_, searchEntry_, true);
    searchClear_ = w::button(w::symbol("xmark.circle.fill", 11, "notch-search-clear-symbol"), "notch-search-clear",
                             w::kPlainButton, [this] {
                                 // The entry is not cleared here. Its text changes once update
                                 // brings a model with a different query.
                                 if (actions_.onSearchQueryChanged) actions_.onSearchQueryChanged("");
                             });
    w::setAccessibleName(searchClear_, "Clear search");
    w::pack(search_, searchClear_);
    return search_;
}

// Makes one row: a wide play button, then the star and remove buttons, all inside an event box
// that tracks hover. The row has no update of its own; a new list of clips makes new rows.
GtkWidget* NotchLibraryView::buildRow(const NotchClipRow& row) {
    GtkWidget* line = w::box(true, 8, "notch-clip-row");
    if (row.clip.saved) w::addClasses(line, "saved");

    GtkWidget* playLabel = w::box(true, 9);
    // A box rather than an event box: a window of its own would be drawn apart from the pressed button.
    GtkWidget* tile = w::box(false, 0, "notch-play-tile");
    gtk_widget_set_size_request(tile, 28, 28);
    gtk_widget_set_valign(tile, GTK_ALIGN_CENTER);
    gtk_box_set_center_widget(GTK_BOX(tile), w::symbol("play.fill", 10, "notch-play-symbol"));
    w::pack(playLabel, tile);

    GtkWidget* text = w::box(false, 2);
    gtk_widget_set_valign(text, GTK_ALIGN_CENTER);
    GtkWidget* title = w::label(row.title, "notch-row-title");
    // An ellipsized label can shrink below the width of its text, so a long title is cut short and
    // does not push the range and the buttons outwards.
    gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_END);
    w::pack(text, title);
    GtkWidget* details = w::box(true, 5);
    GtkWidget* conceptLabel = w::label(row.conceptName, "notch-row-concept");
    gtk_label_set_ellipsize(GTK_LABEL(conceptLabel), PANGO_ELLIPSIZE_END);
    w::pack(details, conceptLabel);
    if (row.channel) {
        GtkWidget* channel = w::label(*row.channel, "notch-row-channel");
        gtk_label_set_ellipsize(GTK_LABEL(channel), PANGO_ELLIPSIZE_END);
        w::pack(details, channel);
    }
    w::pack(text, details);
    w::pack(playLabel, text, true);
    GtkWidget* range = w::label(row.rangeLabel, "notch-row-range");
    gtk_widget_set_valign(range, GTK_ALIGN_CENTER);
    w::pack(playLabel, range);

    // The callbacks run long after update has returned, so they capture a copy of the clip and not
    // a reference into the caller's model.
    const NotchRagClip clip = row.clip;
    GtkWidget* play = w::button(playLabel, "notch-row-play", styles::rowPlay, [this, clip] {
        if (actions_.onPlayClip) actions_.onPlayClip(clip);
    });
    w::setAccessibleName(play, row.title);
    w::setTooltip(play, row.playTooltip);
    w::pack(line, play, true);

    GtkWidget* star = w::button(w::symbol(row.starSymbol, 11, "notch-star-symbol"), "notch-row-star", styles::rowSymbol,
                                [this, clip] {
                                    if (actions_.onToggleSaveClip) actions_.onToggleSaveClip(clip);
                                });
    w::setAccessibleName(star, row.starTooltip);
    w::setTooltip(star, row.starTooltip);
    gtk_widget_set_valign(star, GTK_ALIGN_CENTER);
    w::pack(line, star);

    GtkWidget* remove =
        w::button(w::symbol("xmark", 9, "notch-remove-symbol"), "notch-row-remove", styles::rowSymbol, [this, clip] {
            if (actions_.onDeleteClip) actions_.onDeleteClip(clip);
        });
    w::setAccessibleName(remove, row.removeTooltip);
    w::setTooltip(remove, row.removeTooltip);
    gtk_widget_set_valign(remove, GTK_ALIGN_CENTER);
    w::pack(line, remove);

    GtkWidget* hover = gtk_event_box_new();
    // Without a visible window the event box paints nothing of its own and serves only to receive
    // the crossing events.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(hover), FALSE);
    gtk_widget_add_events(hover, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    gtk_container_add(GTK_CONTAINER(hover), line);
    gtk_widget_set_size_request(hover, -1, kRowHeight);
    // Swapping passes the line in place of the event box, so that the "hovered" class lands on the
    // widget that carries the row's style classes.
    g_signal_connect_swapped(hover, "enter-notify-event", G_CALLBACK(+[](GtkWidget* l, GdkEventCrossing* e) {
                                 return onRowCrossing(l, e, nullptr);
                             }),
                             line);
    g_signal_connect_swapped(hover, "leave-notify-event", G_CALLBACK(+[](GtkWidget* l, GdkEventCrossing* e) {
                                 return onRowCrossing(l, e, nullptr);
                             }),
                             line);
    gtk_widget_show(hover);
    return hover;
}

void NotchLibraryView::updateTab(GtkWidget* tab, const NotchFilterTab& model) {
    // Relies on the structure made by tab: the button's child is the box, and its children are the
    // name and then the count.
    GtkWidget* row = gtk_bin_get_child(GTK_BIN(tab));
    GList* labels = gtk_container_get_children(GTK_CONTAINER(row));
    w::setText(GTK_WIDGET(labels->data), model.name);
    w::setText(GTK_WIDGET(labels->next->data), model.count);
    // Only the list belongs to the caller; the labels in it still belong to the box.
    g_list_free(labels);
    w::setAccessibleName(tab, model.name + " " + model.count);
    w::setClass(tab, "selected", model.selected);
}

// Aims the pill at the selected tab. It is called after each update and each layout of the tabs,
// so it has to cope with tabs that are not laid out yet and with targets that have not changed.
void NotchLibraryView::slidePill() {
    GtkWidget* selected = savedSelected_ ? savedTab_ : recentTab_;
    GtkAllocation tabBox, segmentsBox;
    gtk_widget_get_allocation(selected, &tabBox);
    gtk_widget_get_allocation(pillArea_, &segmentsBox);
    // A widget that has not been laid out reports a width of 1; aiming at that would send the pill
    // to a meaningless place.
    if (tabBox.width <= 1) return;
    // Both allocations are in the same window's coordinates, so the difference is the tab's place
    // within the segments. With the segments at x = 12 and a tab at x = 94, the pill goes to 82.
    const std::vector<double> target{double(tabBox.x - segmentsBox.x), double(tabBox.width)};
    // A layout that leaves the tab where it was must not start the slide again.
    if (target == pill_.targets()) return;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(pillArea_);
    // The first placement jumps, as otherwise the pill would grow out of its initial zero position
    // and width. Without a frame clock there is no time to animate by, so that case jumps too.
    if (!pillPlaced_ || !clock) {
        pill_.jumpTo(target);
        pillPlaced_ = true;
    } else {
        pill_.animateTo(target, kPillSpring, seconds(clock));
        // A change of target in the middle of a slide reuses the running callback; a second one
        // would overwrite the id needed to remove the first.
        if (!tickId_) tickId_ = gtk_widget_add_tick_callback(pillArea_, GtkTickCallback(&NotchLibraryView::tick), this, nullptr);
    }
    gtk_widget_queue_draw(pillArea_);
}

int NotchLibraryView::drawPill(GtkWidget* area, cairo_t* cr, void* data) {
    auto* self = static_cast<NotchLibraryView*>(data);
    GdkFrameClock* clock = gtk_widget_get_frame_clock(area);
    const auto values = self->pill_.valuesAt(clock ? seconds(clock) : 0);
    const double x = values[0];
    const double width = values[1];
    const double height = gtk_widget_get_allocated_height(area);
    // The spring starts at zero width, so nothing is painted until slidePill has placed the pill.
    if (width <= 0 || height <= 0) return FALSE;
    const double r = height / 2;
    const Color gold = NotchPalette::kGold;
    cairo_set_source_rgba(cr, gold.red, gold.green, gold.blue, gold.alpha);
    // Two half circles make the pill, and the path joins them with straight edges. For x = 0,
    // width 80 and height 24, the radius is 12 and the centres are at 68 and 12.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - r, r, r, -G_PI / 2, G_PI / 2);
    cairo_arc(cr, x + r, r, r, G_PI / 2, 3 * G_PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Returning FALSE lets the drawing go on to the tabs, which then appear over the pill.
    return FALSE;
}

int NotchLibraryView::tick(GtkWidget* widget, void* clock, void* data) {
    auto* self = static_cast<NotchLibraryView*>(data);
    // The redraw is queued before the settled check, so the last frame still paints the final
    // position.
    gtk_widget_queue_draw(widget);
    if (!self->pill_.isSettled(seconds(static_cast<GdkFrameClock*>(clock)))) return G_SOURCE_CONTINUE;
    // Returning G_SOURCE_REMOVE ends the callback, so the id is cleared first: slidePill can then
    // add a new one, and the destructor will not remove one that has gone.
    self->tickId_ = 0;
    return G_SOURCE_REMOVE;
}

void NotchLibraryView::update(const NotchClipListViewModel& model, std::optional<Spring> animation) {
    updateTab(savedTab_, model.savedTab);
    updateTab(recentTab_, model.recentTab);
    // Has to be set before slidePill, which picks its target tab by it. If the new texts change
    // the tabs' widths, the layout that follows corrects the pill.
    savedSelected_ = model.savedTab.selected;
    slidePill();

    gtk_widget_set_visible(clearRecent_, model.showsClearRecent);
    w::setText(clearRecent_, model.clearRecentText);

    gtk_widget_set_visible(search_, model.showsSearchField);
    gtk_entry_set_placeholder_text(GTK_ENTRY(searchEntry_), model.searchPlaceholder.c_str());
    // While the user types, the model's query usually matches the entry already. Setting the same
    // text again would move the cursor.
    if (model.searchQuery != gtk_entry_get_text(GTK_ENTRY(searchEntry_))) {
        settingSearch_ = true;
        gtk_entry_set_text(GTK_ENTRY(searchEntry_), model.searchQuery.c_str());
        settingSearch_ = false;
    }
    gtk_widget_set_visible(searchClear_, model.showsSearchClear);

    std::vector<NotchRagClip> clips;
    for (const NotchClipRow& row : model.rows) clips.push_back(row.clip);
    // A model that changes only the tabs or the height, for example, leaves the present rows in
    // place instead of rebuilding and animating them.
    if (clips != shownClips_) {
        // The clips were collected in the order of the model's rows, so an index into one is valid
        // for the other.
        rowList_->show(clips, [&](std::size_t i) { return buildRow(model.rows[i]); }, animation);
        shownClips_ = std::move(clips);
    }
    const int height = static_cast<int>(std::lround(model.scrollHeight));
    // GTK refuses a minimum above the maximum, so the old maximum goes first.
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller_), -1);
    gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scroller_), height);
    // With the minimum and the maximum equal, the scroller asks for exactly this height, however
    // many rows it holds.
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller_), height);
    gtk_widget_set_visible(scroller_, !model.rows.empty());

    gtk_widget_set_visible(emptyText_, model.emptyText.has_value());
    if (model.emptyText) w::setText(emptyText_, *model.emptyText);
}

}  // namespace orbel
