/*
 * Checks against a running compositor where the layer-shell windows end up, by reading single
 * pixels back from a screenshot. Each panel is a plain red window from redWindow, and redAt asks
 * whether a screen pixel has that red, so the tests see what the compositor shows and not what GTK
 * believes. Mapping and painting take time, so checks that follow a change wait in spinUntil, and
 * the checks beside them then read the screen once.
 */
#include "backends/wayland/LayerShellPlacement.h"

#include "backends/testing/DesktopTesting.h"
#include "backends/testing/GrimScreenshot.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace orbel {
namespace {

// Alpha FF, then E0, 10 and 20: the same three values the draw handler below divides by 255.
constexpr std::uint32_t kRed = 0xFFE01020;

// A solid red window of that kind and size, shown.
GtkWidget* redWindow(LayerShellPlacement& placement, PanelKind kind, int width, int height) {
    GtkWidget* window = placement.createWindow(kind);
    gtk_widget_set_size_request(window, width, height);
    gtk_widget_set_app_paintable(window, TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) {
                         cairo_set_source_rgb(cr, 0xE0 / 255.0, 0x10 / 255.0, 0x20 / 255.0);
                         cairo_paint(cr);
                         // Ends the draw signal here. The placement's own draw handler still runs,
                         // as createWindow connected it earlier.
                         return TRUE;
                     }),
                     nullptr);
    return window;
}

// False also when no screenshot could be taken.
bool redAt(int x, int y) {
    const auto pixel = testing::compositorScreenshot(x, y, 1, 1);
    return pixel && pixel->at(0, 0) == kRed;
}

// Where each kind of panel lands, as the compositor's screen shows it (grim's pixels, or KWin's own): top-left corners exactly where they were
// placed, and moved by a new place; the island centred on the top edge.
TEST(LayerShellPlacement, PanelsLandWhereTheyArePlacedAndTheIslandHangsFromTheTopCentre) {
    ASSERT_TRUE(LayerShellPlacement::supported());
    LayerShellPlacement placement;
    for (PanelKind kind : {PanelKind::askPanel, PanelKind::hud, PanelKind::trail}) {
        GtkWidget* window = redWindow(placement, kind, 60, 40);
        placement.move(window, {123, 77});
        gtk_widget_show(window);
        // A 60 by 40 window at (123, 77) ends at x = 123 + 59 = 182 and y = 77 + 39 = 116, so both
        // corners are checked.
        EXPECT_TRUE(testing::spinUntil([] { return redAt(123, 77) && redAt(182, 116); }, 15)) << int(kind);
        EXPECT_FALSE(redAt(122, 77)) << int(kind);
        EXPECT_FALSE(redAt(123, 76)) << int(kind);
        EXPECT_EQ(placement.origin(window), (Point{123, 77}));

        placement.move(window, {400, 300});
        EXPECT_TRUE(testing::spinUntil([] { return redAt(400, 300) && !redAt(123, 77); }, 15)) << int(kind);
        gtk_widget_destroy(window);
        // The next kind is placed at the same points, so this one must be off the screen first.
        EXPECT_TRUE(testing::spinUntil([] { return !redAt(400, 300); }, 15));
    }

    GtkWidget* island = redWindow(placement, PanelKind::island, 200, 30);
    placement.move(island, {0, 0});
    gtk_widget_show(island);
    GdkRectangle output;
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &output);
    // On an output 1920 wide this gives 860, and the island's last column is 1059.
    const int left = (output.width - 200) / 2;
    EXPECT_TRUE(testing::spinUntil([&] { return redAt(left, 0) && redAt(left + 199, 29); }, 15));
    EXPECT_FALSE(redAt(left - 1, 0));
    gtk_widget_destroy(island);
}

// The trail and the idle overlay let every click through; the overlay is transparent.
TEST(LayerShellPlacement, TheOverlayCoversTheOutputWithoutAPixelOfItsOwn) {
    LayerShellPlacement placement;
    GtkWidget* below = redWindow(placement, PanelKind::hud, 100, 100);
    placement.move(below, {300, 300});
    gtk_widget_show(below);
    ASSERT_TRUE(testing::spinUntil([] { return redAt(350, 350); }, 15));
    GtkWidget* overlay = placement.createOverlay(gdk_display_get_monitor(gdk_display_get_default(), 0));
    gtk_widget_set_app_paintable(overlay, TRUE);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(overlay))) gtk_widget_set_visual(overlay, rgba);
    g_signal_connect(overlay, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) {
                         // With the default operator a colour of alpha 0 would change nothing;
                         // SOURCE replaces the pixels with clear ones.
                         cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                         cairo_set_source_rgba(cr, 0, 0, 0, 0);
                         cairo_paint(cr);
                         return TRUE;
                     }),
                     nullptr);
    gtk_widget_show(overlay);
    EXPECT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(overlay); }, 15));
    EXPECT_EQ(placement.origin(overlay), (Point{0, 0}));
    // The condition never holds, so this waits out its whole time: a mapped overlay may not have
    // reached the screen yet.
    testing::spinUntil([] { return false; }, 0.5);
    EXPECT_TRUE(redAt(350, 350)) << "what lies below shows through";
    gtk_widget_destroy(overlay);
    gtk_widget_destroy(below);
}

}  // namespace
}  // namespace orbel
