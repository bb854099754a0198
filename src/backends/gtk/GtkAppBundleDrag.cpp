/*
 * Lets a widget act as the source of a file drag and reports once per drag whether the drop was
 * accepted. beginFileDrag() stores the callback and starts GTK's drag; GTK then asks for the URI
 * through onDataGet(), calls onFailed() if the drop came to nothing, and finishes with onEnd().
 * The failed_ flag carries the outcome from the one to the other. The cursor is kept apart from
 * this, as a stack whose top decides the hand shown over the widget.
 */
#include "backends/gtk/GtkAppBundleDrag.h"

#include "backends/gtk/CairoBrandMarkPainter.h"
#include "backends/gtk/onboarding/OnboardingWidgets.h"

#include "onboarding/OnboardingViews.h"

namespace orbel {

namespace {

constexpr int kDragImageSide = 68;

// The icon at the drag's size: the brand mark on its tile.
cairo_surface_t* dragImage() {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDragImageSide, kDragImageSide);
    cairo_t* cr = cairo_create(image);
    addRoundedRectAt(cr, 0, 0, kDragImageSide, kDragImageSide, 16);
    setSourceColor(cr, kOnboardingIconTile);
    cairo_fill(cr);
    constexpr double mark = kDragImageSide * 0.58;
    // Centres the mark: 68 * 0.58 = 39.44, which leaves a margin of 14.28 on each side.
    cairo_translate(cr, (kDragImageSide - mark) / 2, (kDragImageSide - mark) / 2);
    paintBrandMark(cr, OrbelBrandMark{.size = mark, .inverse = true}, mark, mark);
    cairo_destroy(cr);
    // GTK puts the pointer at the surface's origin, so moving it by half the side centres the icon
    // under the pointer.
    cairo_surface_set_device_offset(image, -kDragImageSide / 2.0, -kDragImageSide / 2.0);
    return image;
}

}  // namespace

GtkAppBundleDrag::GtkAppBundleDrag(GtkWidget* source, std::optional<std::string> desktopFile) : source_(source) {
    // This reference keeps the widget valid until the destructor has disconnected the handlers,
    // even if its window is destroyed first.
    g_object_ref(source_);
    if (desktopFile) {
        // The conversion gives null for a path that is not absolute; the URI then stays empty and
        // the drag offers no data.
        gchar* uri = g_filename_to_uri(desktopFile->c_str(), nullptr, nullptr);
        if (uri) uri_ = uri;
        g_free(uri);
    }
    g_signal_connect(source_, "drag-data-get", G_CALLBACK(onDataGet), this);
    g_signal_connect(source_, "drag-failed", G_CALLBACK(onFailed), this);
    g_signal_connect(source_, "drag-end", G_CALLBACK(onEnd), this);
    // A widget has no window before it is realized, so a cursor set earlier is only remembered in
    // the stack and applied here.
    g_signal_connect(source_, "realize", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                         static_cast<GtkAppBundleDrag*>(self)->showCursor();
                     }),
                     this);
}

GtkAppBundleDrag::~GtkAppBundleDrag() {
    // The handlers carry a bare pointer to this object, and the widget may outlive it.
    g_signal_handlers_disconnect_by_data(source_, this);
    g_object_unref(source_);
}

void GtkAppBundleDrag::showCursor() {
    GdkWindow* window = gtk_widget_get_window(source_);
    if (!window) return;
    // An empty stack counts as the open hand.
    const bool closed = !cursors_.empty() && cursors_.back() == DragCursor::closedHand;
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), closed ? "grabbing" : "grab");
    gdk_window_set_cursor(window, cursor);
    // The window holds its own reference. The cursor is null when the theme lacks the name, and
    // the window then uses its parent's.
    if (cursor) g_object_unref(cursor);
}

void GtkAppBundleDrag::pushCursor(DragCursor cursor) {
    cursors_.push_back(cursor);
    showCursor();
}

void GtkAppBundleDrag::popCursor() {
    if (!cursors_.empty()) cursors_.pop_back();
    showCursor();
}

void GtkAppBundleDrag::beginFileDrag(Point pointer, std::function<void(bool accepted)> ended) {
    ended_ = std::move(ended);
    // Clears the outcome of the previous drag, which would otherwise make this one count as
    // refused.
    failed_ = false;
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(targets, 0);
    // GTK returns a copy of the event, or null outside event handling, so it is freed below once
    // the drag has begun.
    GdkEvent* trigger = gtk_get_current_event();
    GdkDragContext* context = gtk_drag_begin_with_coordinates(
        source_, targets, static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK), GDK_BUTTON_PRIMARY, trigger,
        static_cast<int>(pointer.x), static_cast<int>(pointer.y));
    gtk_target_list_unref(targets);
    if (trigger) gdk_event_free(trigger);
    if (!context) {
        // No drag could start (no pointer grab): it ends at once, refused.
        failed_ = true;
        // Going through onEnd() keeps the callback deferred here too, so it never runs before
        // beginFileDrag() has returned.
        onEnd(source_, nullptr, this);
        return;
    }
    cairo_surface_t* image = dragImage();
    gtk_drag_set_icon_surface(context, image);
    cairo_surface_destroy(image);
}

void GtkAppBundleDrag::onDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer self) {
    const std::string& uri = static_cast<GtkAppBundleDrag*>(self)->uri_;
    if (uri.empty()) return;
    gchar* uris[] = {const_cast<gchar*>(uri.c_str()), nullptr};
    gtk_selection_data_set_uris(data, uris);
}

gboolean GtkAppBundleDrag::onFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer self) {
    // GTK emits drag-failed before drag-end, so the flag is set by the time onEnd() reads it.
    static_cast<GtkAppBundleDrag*>(self)->failed_ = true;
    return TRUE;  // no animation of the icon flying back
}

void GtkAppBundleDrag::onEnd(GtkWidget*, GdkDragContext*, gpointer self) {
    auto* drag = static_cast<GtkAppBundleDrag*>(self);
    // Taking the callback out makes sure it is called once at most, and leaves the member free for
    // a new drag started from the callback.
    auto ended = std::exchange(drag->ended_, nullptr);
    if (!ended) return;
    const bool accepted = !drag->failed_;
    // The callback waits for the main loop to be idle, when GTK has finished ending the drag. It
    // holds its own copy of the outcome and no pointer to this object, so it still runs if the
    // object is destroyed in between.
    g_idle_add_once(+[](gpointer data) {
        auto* pending = static_cast<std::function<void()>*>(data);
        (*pending)();
        delete pending;
    }, new std::function<void()>([ended = std::move(ended), accepted] { ended(accepted); }));
}

}  // namespace orbel
