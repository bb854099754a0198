// orbel_show_picture FILE X Y: shows a PNG file borderless with its top-left corner at root pixel (X, Y), one file
// pixel per root pixel whatever GDK's scale, until terminated. Each press of a pointer button on it is written to
// the output as "press BUTTON X Y" in picture pixels, with " alt" when Alt is held, so that tests see the pointer
// reach it.
// On sway, where a client cannot place its window, it asks sway over IPC to move it there, and stays transparent
// until it has been moved.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Shown {
    GtkWidget* window = nullptr;
    cairo_surface_t* picture = nullptr;
    int x = 0, y = 0;
    bool placed = false;
};

gboolean draw(GtkWidget* widget, cairo_t* cr, Shown* shown) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!shown->placed) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        return TRUE;
    }
    const double factor = gtk_widget_get_scale_factor(widget);
    cairo_scale(cr, 1 / factor, 1 / factor);
    cairo_set_source_surface(cr, shown->picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    return TRUE;
}

gboolean pressed(GtkWidget* widget, GdkEventButton* event, gpointer) {
    const int factor = gtk_widget_get_scale_factor(widget);
    printf("press %u %d %d%s\n", event->button, int(event->x * factor), int(event->y * factor),
           (event->state & GDK_MOD1_MASK) ? " alt" : "");
    fflush(stdout);
    return FALSE;
}

// sway places windows itself; it moves this one to the asked place in logical coordinates, once it knows the window
// (a little after GTK has mapped it).
gboolean placeOnSway(gpointer data) {
    auto* shown = static_cast<Shown*>(data);
    const int scale = gtk_widget_get_scale_factor(shown->window);
    const std::string command = "swaymsg -q '[pid=" + std::to_string(getpid()) + "]' move absolute position " +
                                std::to_string(shown->x / scale) + " " + std::to_string(shown->y / scale);
    gint status = 0;
    if (!g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) ||
        !g_spawn_check_wait_status(status, nullptr)) {
        return G_SOURCE_CONTINUE;
    }
    shown->placed = true;
    gtk_widget_queue_draw(shown->window);
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 4) return 2;
    Shown shown{nullptr, cairo_image_surface_create_from_png(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
    if (cairo_surface_status(shown.picture) != CAIRO_STATUS_SUCCESS) return 1;
    const bool onSway = g_getenv("SWAYSOCK") && g_getenv("WAYLAND_DISPLAY") && !g_getenv("DISPLAY");
    // A managed window kept below, so that the windows of the program under test can cover it.
    GtkWidget* window = shown.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_keep_below(GTK_WINDOW(window), TRUE);
    gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
    const int scale = gdk_monitor_get_scale_factor(gdk_display_get_monitor(gdk_display_get_default(), 0));
    gtk_window_move(GTK_WINDOW(window), shown.x / scale, shown.y / scale);
    gtk_widget_set_size_request(window, cairo_image_surface_get_width(shown.picture) / scale,
                                cairo_image_surface_get_height(shown.picture) / scale);
    gtk_widget_set_app_paintable(window, TRUE);
    if (onSway) {
        gtk_widget_set_visual(window, gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)));
        g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, Shown* mapped) {
                             g_timeout_add(20, placeOnSway, mapped);
                             return FALSE;
                         }),
                         &shown);
    } else {
        shown.placed = true;
    }
    gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(window, "draw", G_CALLBACK(draw), &shown);
    g_signal_connect(window, "button-press-event", G_CALLBACK(pressed), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show(window);
    gtk_main();
    return 0;
}
