// orbel_show_picture FILE X Y: shows a PNG file borderless with its top-left corner at root pixel (X, Y), one file
// pixel per root pixel whatever GDK's scale, until terminated.
#include <gtk/gtk.h>

#include <cstdlib>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 4) return 2;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(argv[1]);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) return 1;
    // A managed window kept below, so that the windows of the program under test can cover it.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_keep_below(GTK_WINDOW(window), TRUE);
    gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
    const int scale = gdk_monitor_get_scale_factor(gdk_display_get_monitor(gdk_display_get_default(), 0));
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]) / scale, std::atoi(argv[3]) / scale);
    gtk_widget_set_size_request(window, cairo_image_surface_get_width(picture) / scale,
                                cairo_image_surface_get_height(picture) / scale);
    gtk_widget_set_app_paintable(window, TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer data) {
                         const double factor = gtk_widget_get_scale_factor(widget);
                         cairo_scale(cr, 1 / factor, 1 / factor);
                         cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(data), 0, 0);
                         cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                         cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                         cairo_paint(cr);
                         return TRUE;
                     }),
                     picture);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show(window);
    gtk_main();
    return 0;
}
