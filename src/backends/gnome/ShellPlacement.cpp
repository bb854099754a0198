#include "backends/gnome/ShellPlacement.h"

namespace orbel {

namespace {

constexpr const char* kOriginKey = "orbel-desktop-origin";
constexpr const char* kAboveKey = "orbel-kept-above";
constexpr const char* kPlacedKey = "orbel-placed-by-shell";

Point remembered(GtkWidget* window) {
    const auto* origin = static_cast<const Point*>(g_object_get_data(G_OBJECT(window), kOriginKey));
    return origin ? *origin : Point{};
}

// The shell gives the keyboard to the window it activates; giving it back is the shell's too.
class ShellKeyboardFocus final : public KeyboardFocus {
public:
    ShellKeyboardFocus(ShellExtension& extension, GtkWidget* window) : extension_(extension), window_(window) {}

    void take() override {
        if (const char* title = gtk_window_get_title(GTK_WINDOW(window_))) extension_.activate(title);
    }
    void giveBack() override {}

private:
    ShellExtension& extension_;
    GtkWidget* window_;
};

}  // namespace

GtkWidget* ShellPlacement::createWindow(PanelKind kind) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (kind == PanelKind::onboarding) return window;
    g_object_set_data(G_OBJECT(window), kPlacedKey, GINT_TO_POINTER(1));
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
    g_object_set_data(G_OBJECT(window), kAboveKey, GINT_TO_POINTER(1));
    // The shell learns the place again whenever the window is mapped: it may have been asked before it existed.
    g_signal_connect(window, "map", G_CALLBACK(+[](GtkWidget* widget, gpointer self) {
                         static_cast<ShellPlacement*>(self)->askShell(widget);
                     }),
                     this);
    return window;
}

void ShellPlacement::move(GtkWidget* window, Point desktopOrigin) {
    g_object_set_data_full(G_OBJECT(window), kOriginKey, new Point(desktopOrigin),
                           +[](gpointer point) { delete static_cast<Point*>(point); });
    askShell(window);
}

void ShellPlacement::askShell(GtkWidget* window) {
    // The title comes with the view, after the window is made: until then, and at its mapping, the shell waits.
    const char* title = gtk_window_get_title(GTK_WINDOW(window));
    if (!title || !g_object_get_data(G_OBJECT(window), kOriginKey) || !g_object_get_data(G_OBJECT(window), kPlacedKey))
        return;
    extension_.place(title, remembered(window),
                     g_object_get_data(G_OBJECT(window), kAboveKey) != nullptr);
}

Point ShellPlacement::origin(GtkWidget* window) const { return remembered(window); }

// A Wayland surface knows only its own coordinates; the window stands where it was placed.
Point ShellPlacement::pointerOnDesktop(GtkWidget* window, const GdkEvent* event) const {
    double x = 0, y = 0;
    gdk_event_get_root_coords(event, &x, &y);
    const Point at = remembered(window);
    return {at.x + x, at.y + y};
}

void ShellPlacement::raise(GtkWidget* window) { askShell(window); }

void ShellPlacement::activate(GtkWidget* window) {
    gtk_window_present(GTK_WINDOW(window));
    if (const char* title = gtk_window_get_title(GTK_WINDOW(window))) extension_.activate(title);
}

void ShellPlacement::setKeptAbove(GtkWidget* window, bool above) {
    g_object_set_data(G_OBJECT(window), kAboveKey, GINT_TO_POINTER(above ? 1 : 0));
    askShell(window);
}

// The shell keeps a window made above on top of the others itself.
Observation ShellPlacement::stayOnTop(GtkWidget*) { return {}; }

std::unique_ptr<KeyboardFocus> ShellPlacement::keyboardFocus(GtkWidget* window) {
    return std::make_unique<ShellKeyboardFocus>(extension_, window);
}

}  // namespace orbel
