/*
 * Shows the application's icon on a small tile and turns pointer presses on it into a drag of the
 * application's desktop file. The tile is an event box around a painted area; its three signal
 * handlers pass pointer positions to the drag view, which is built on the GTK drag source made
 * just before it. The handlers get the object itself as their data, so it is neither copied nor
 * moved, and it cuts them off before it goes.
 */
#include "backends/gtk/onboarding/DraggableAppIconTile.h"

#include "onboarding/OnboardingViews.h"
#include "backends/gtk/CairoBrandMarkPainter.h"
#include "backends/gtk/onboarding/OnboardingWidgets.h"

namespace orbel {

namespace {

void paintIcon(cairo_t* cr, double width, double height) {
    constexpr double side = DraggableAppIconTile::kIconSide;
    // In the 78-point tile the 64-point icon starts at (78 - 64) / 2 = 7, and the 38-point mark
    // inside it at 7 + 13 = 20.
    const double x = (width - side) / 2, y = (height - side) / 2;
    addRoundedRectAt(cr, x, y, side, side, 15);
    setSourceColor(cr, kOnboardingIconTile);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setSourceColor(cr, kWhite.withAlpha(0.14));
    cairo_stroke(cr);
    constexpr double mark = 38;
    cairo_translate(cr, x + (side - mark) / 2, y + (side - mark) / 2);
    paintBrandMark(cr, OrbelBrandMark{.size = mark, .inverse = true}, mark, mark);
}

}  // namespace

DraggableAppIconTile::DraggableAppIconTile(Haptics& haptics, std::optional<std::string> desktopFile)
    : box_(gtk_event_box_new()) {
    // Takes a reference of its own, so the box stays valid for the destructor even if its parent
    // has been destroyed first.
    g_object_ref_sink(box_);
    gtk_widget_set_size_request(box_, kSide, kSide);
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box_), TRUE);
    gtk_widget_set_app_paintable(box_, TRUE);
    gtk_widget_add_events(box_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON1_MOTION_MASK);
    GtkWidget* icon = paintedArea(kSide, kSide, paintIcon);
    gtk_container_add(GTK_CONTAINER(box_), icon);
    AtkObject* accessible = gtk_widget_get_accessible(box_);
    atk_object_set_name(accessible, "Orbel Zizeriv");
    atk_object_set_description(accessible, "Drag this icon");
    drag_ = std::make_unique<GtkAppBundleDrag>(box_, std::move(desktopFile));
    dragView_ = NativeAppBundleDragView::create(*drag_, haptics);
    g_signal_connect(box_, "button-press-event", G_CALLBACK(onPress), this);
    g_signal_connect(box_, "motion-notify-event", G_CALLBACK(onMotion), this);
    g_signal_connect(box_, "button-release-event", G_CALLBACK(onRelease), this);
    gtk_widget_show_all(box_);
}

DraggableAppIconTile::~DraggableAppIconTile() {
    // The handlers hold a bare pointer to this object, and a parent may keep the box alive after
    // the unref below.
    g_signal_handlers_disconnect_by_data(box_, this);
    drag_.reset();
    g_object_unref(box_);
}

gboolean DraggableAppIconTile::onPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    // GDK reports a double click as an extra event of another type after the two presses; letting
    // it through would start the same press twice.
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    static_cast<DraggableAppIconTile*>(self)->dragView_->mouseDown({event->x, event->y});
    return TRUE;  // the window is not moved from here
}

gboolean DraggableAppIconTile::onMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    static_cast<DraggableAppIconTile*>(self)->dragView_->mouseDragged({event->x, event->y});
    return TRUE;
}

gboolean DraggableAppIconTile::onRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
    if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
    static_cast<DraggableAppIconTile*>(self)->dragView_->mouseUp();
    return TRUE;
}

}  // namespace orbel
