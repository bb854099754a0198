#include "backends/testing/DesktopTesting.h"

#include "backends/testing/GrimScreenshot.h"
#include "backends/wayland/LayerShellPlacement.h"
#include "backends/x11/X11WindowPlacement.h"

#include <gdk/gdkwayland.h>

#include <glib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace orbel::testing {

bool onWayland() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display);
}

WindowPlacement& windowPlacement() {
    static X11WindowPlacement x11;
    static LayerShellPlacement wayland;
    if (onWayland()) return wayland;
    return x11;
}

namespace {

// The X server counts in device pixels, GDK's desktop in logical ones.
int deviceScale() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* primary = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!primary && display) primary = gdk_display_get_monitor(display, 0);
    return primary ? gdk_monitor_get_scale_factor(primary) : 1;
}

// Each step on Wayland comes from new virtual devices: sway lets a new pointer's buttons reach a surface only a
// moment after the pointer has moved there.
std::string pointerStep = "move 0 0";

bool hands(const std::string& step, std::vector<std::string> xdotool) {
    if (onWayland()) return runWhileSpinning({ORBEL_WAYLAND_INPUT, pointerStep, "sleep 0.05", step});
    xdotool.insert(xdotool.begin(), "xdotool");
    return runWhileSpinning(xdotool);
}

}  // namespace

std::optional<Bitmap> screenPixels(int x, int y, int width, int height) {
    if (onWayland()) return grimScreenshot(x, y, width, height);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
    if (!pixbuf) return std::nullopt;
    Bitmap picture(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* rows = gdk_pixbuf_read_pixels(pixbuf);
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            const guchar* p = rows + row * stride + column * channels;
            picture.at(column, row) = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    g_object_unref(pixbuf);
    return picture;
}

bool movePointer(int x, int y) {
    const int s = deviceScale();
    pointerStep = "move " + std::to_string(x) + " " + std::to_string(y);
    return hands(pointerStep, {"mousemove", std::to_string(x * s), std::to_string(y * s)});
}

bool clickButton(int button) { return hands("click " + std::to_string(button), {"click", std::to_string(button)}); }

bool typeText(const std::string& text) { return hands("type " + text, {"type", "--delay", "20", text}); }

bool pressKeys(const std::string& keys) { return hands("key " + keys, {"key", keys}); }

bool spinUntil(const std::function<bool()>& done, double seconds) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return true;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

bool shellWhileSpinning(const std::string& command, double seconds) {
    return runWhileSpinning({"/bin/sh", "-c", command}, seconds);
}

bool runWhileSpinning(const std::vector<std::string>& arguments, double seconds) {
    std::vector<gchar*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<gchar*>(argument.c_str()));
    argv.push_back(nullptr);
    GPid pid = 0;
    const auto flags = GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH);
    if (!g_spawn_async(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, &pid, nullptr)) {
        return false;
    }
    struct Exit {
        bool done = false;
        int status = -1;
    } exit;
    g_child_watch_add(
        pid,
        +[](GPid child, gint status, gpointer data) {
            auto* result = static_cast<Exit*>(data);
            result->done = true;
            result->status = status;
            g_spawn_close_pid(child);
        },
        &exit);
    const bool finished = spinUntil([&] { return exit.done; }, seconds);
    if (!finished) {
        kill(pid, SIGKILL);
        spinUntil([&] { return exit.done; }, 60);  // SIGKILL always ends it; the watch must not outlive `exit`
    }
    return finished && g_spawn_check_wait_status(exit.status, nullptr);
}

namespace {

void collectShowing(AtkObject* object, std::vector<AtkObject*>& found) {
    if (!hasState(object, ATK_STATE_SHOWING)) return;
    found.push_back(object);
    const int count = atk_object_get_n_accessible_children(object);
    for (int i = 0; i < count; ++i) {
        AtkObject* child = atk_object_ref_accessible_child(object, i);
        if (!child) continue;
        collectShowing(child, found);
        g_object_unref(child);
    }
}

}  // namespace

bool hasState(AtkObject* object, AtkStateType state) {
    AtkStateSet* states = atk_object_ref_state_set(object);
    const bool result = atk_state_set_contains_state(states, state);
    g_object_unref(states);
    return result;
}

std::vector<AtkObject*> showingAccessibles(AtkObject* root) {
    std::vector<AtkObject*> found;
    if (root) collectShowing(root, found);
    return found;
}

AtkObject* findShowing(AtkObject* root, const std::string& name, AtkRole role) {
    for (AtkObject* object : showingAccessibles(root)) {
        const char* objectName = atk_object_get_name(object);
        if (objectName && name == objectName && atk_object_get_role(object) == role) return object;
    }
    return nullptr;
}

}  // namespace orbel::testing
