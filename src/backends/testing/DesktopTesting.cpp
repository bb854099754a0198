/*
 * Lets display tests act on the desktop and look at it from outside the widgets under test.
 * Helpers that depend on the display server ask onWayland and take one of two routes: GDK and
 * xdotool on X, or sway with its own tools and a pair of step and answer files. Input waits
 * through spinUntil, which keeps the default main context turning so that the windows can react
 * meanwhile. The accessibility helpers read ATK objects in this process and take no such fork.
 */
#include "backends/testing/DesktopTesting.h"

#include "backends/gtk/PngEncoder.h"
#include "backends/testing/GrimScreenshot.h"
#include "backends/wayland/LayerShellPlacement.h"
#include "backends/x11/X11WindowPlacement.h"

#include <gdk/gdkwayland.h>
#include <nlohmann/json.hpp>

#include <glib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orbel::testing {

// Without a default display this answers false, so callers take the X route.
bool onWayland() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display);
}

// Both placements are constructed on the first call and live until the program ends, so the
// returned reference stays valid; the choice between them is made anew on each call.
WindowPlacement& windowPlacement() {
    static X11WindowPlacement x11;
    static LayerShellPlacement wayland;
    if (onWayland()) return wayland;
    return x11;
}

namespace {

// The X server counts in device pixels, GDK's desktop in logical ones.
int deviceScale() {
    // Falls back to the first monitor when none is marked primary, and to a scale of 1 when there
    // is no display or monitor.
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* primary = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!primary && display) primary = gdk_display_get_monitor(display, 0);
    return primary ? gdk_monitor_get_scale_factor(primary) : 1;
}

// A file that cannot be opened gives no lines, so waylandStep can count answers before the first
// one is written.
std::vector<std::string> linesOf(const char* path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// On sway, the test desktop's own virtual pointer and keyboard, which stay plugged in: devices that come and go
// would change the keymap under the windows and lose keys.
bool waylandStep(const std::string& step) {
    const char* steps = std::getenv("ORBEL_TEST_HANDS");
    const char* answers = std::getenv("ORBEL_TEST_HANDS_ANSWERS");
    if (!steps || !answers) return false;
    // Counted before the step is sent. Counted afterwards, a quick answer would already be
    // included and the wait below would run out its 30 seconds.
    const std::size_t before = linesOf(answers).size();
    std::ofstream(steps) << step << std::endl;
    if (!spinUntil([&] { return linesOf(answers).size() > before; }, 30)) return false;
    return linesOf(answers).back() == "ok";
}

// Takes the same action in two forms: `step` for the helper on sway, and `xdotool` as that
// program's arguments on X.
bool hands(const std::string& step, std::vector<std::string> xdotool) {
    if (onWayland()) return waylandStep(step);
    xdotool.insert(xdotool.begin(), "xdotool");
    return runWhileSpinning(xdotool);
}

}  // namespace

std::optional<Bitmap> screenPixels(int x, int y, int width, int height) {
    if (onWayland()) return grimScreenshot(x, y, width, height);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
    if (!pixbuf) return std::nullopt;
    // Sized from the pixbuf, not from the arguments: at scale 2, a 100 by 50 request comes back as
    // 200 by 100 pixels.
    Bitmap picture(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* rows = gdk_pixbuf_read_pixels(pixbuf);
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            // Rows can be padded at the end, so each one starts at a multiple of the stride, not
            // of width times channels.
            const guchar* p = rows + row * stride + column * channels;
            // Bytes 0x33, 0x66, 0x99 become 0xFF336699; an alpha channel, if there is one, is
            // ignored.
            picture.at(column, row) = 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    g_object_unref(pixbuf);
    return picture;
}

namespace {

// Searches depth first, tiled children before floating ones. The string test must come first, as a
// node's name can be null or absent. Requiring a process id leaves out workspaces and plain
// containers that happen to bear the same name.
std::optional<Rect> swayWindowTitled(const nlohmann::json& node, const std::string& title) {
    if (node.value("name", nlohmann::json()).is_string() && node["name"] == title && node.contains("window_rect") &&
        node.value("pid", 0) != 0) {
        const auto& outer = node["rect"];
        const auto& inner = node["window_rect"];
        // `window_rect` is relative to `rect`, so the two origins are added: an outer x of 100 and
        // an inner x of 2 put the content at 102.
        return Rect{outer["x"].get<double>() + inner["x"].get<double>(),
                    outer["y"].get<double>() + inner["y"].get<double>(), inner["width"].get<double>(),
                    inner["height"].get<double>()};
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const auto& child : node.value(children, nlohmann::json::array())) {
            if (auto found = swayWindowTitled(child, title)) return found;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Rect> windowOnDesktop(GtkWidget* window) {
    GdkWindow* native = gtk_widget_get_window(window);
    if (!native || !gtk_widget_get_mapped(window)) return std::nullopt;
    if (!onWayland()) {
        int x = 0, y = 0;
        gdk_window_get_origin(native, &x, &y);
        return Rect{double(x), double(y), double(gtk_widget_get_allocated_width(window)),
                    double(gtk_widget_get_allocated_height(window))};
    }
    // A Wayland client cannot learn its own position on the desktop, so sway is asked. The title
    // is the only key, so a test needs one that no other open window has.
    const char* title = gtk_window_get_title(GTK_WINDOW(window));
    // Parsing without exceptions turns empty or broken output, as when swaymsg fails, into a
    // discarded value and so into no answer.
    const auto tree = nlohmann::json::parse(output("swaymsg -r -t get_tree"), nullptr, false);
    if (!title || tree.is_discarded()) return std::nullopt;
    return swayWindowTitled(tree, title);
}

bool saveScreenPixels(int x, int y, int width, int height, const std::string& path) {
    const auto pixels = screenPixels(x, y, width, height);
    const auto png = pixels ? encodePng(*pixels) : std::nullopt;
    if (!png) return false;
    std::ofstream file(path, std::ios::binary);
    file << *png;
    return bool(file);
}

bool movePointer(int x, int y) {
    // Only xdotool needs device pixels: at scale 2, the point (100, 50) is sent to it as 200 100,
    // while the sway step keeps 100 50.
    const int s = deviceScale();
    return hands("move " + std::to_string(x) + " " + std::to_string(y),
                 {"mousemove", std::to_string(x * s), std::to_string(y * s)});
}

bool clickButton(int button) { return hands("click " + std::to_string(button), {"click", std::to_string(button)}); }

bool typeText(const std::string& text) { return hands("type " + text, {"type", "--delay", "20", text}); }

// On X all chords go to a single xdotool run. On sway each is a step of its own, and the first
// failure stops the rest, leaving the earlier chords already pressed.
bool pressKeys(const std::string& keys) {
    std::vector<std::string> chords;
    std::istringstream words(keys);
    for (std::string chord; words >> chord;) chords.push_back(chord);
    if (!onWayland()) {
        chords.insert(chords.begin(), {"xdotool", "key"});
        return runWhileSpinning(chords);
    }
    for (const auto& chord : chords) {
        if (!waylandStep("key " + chord)) return false;
    }
    return true;
}

// Answers false also when there is no session bus or the call fails or takes longer than 2000
// milliseconds, so false alone doesn't prove the name is free.
bool sessionNameOwned(const char* name) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
                                                  nullptr);
    g_object_unref(bus);
    gboolean owned = FALSE;
    if (reply) g_variant_get(reply, "(b)", &owned);
    if (reply) g_variant_unref(reply);
    return owned == TRUE;
}

bool spinUntil(const std::function<bool()>& done, double seconds) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    // The condition is tested before the deadline, so one that already holds succeeds even with
    // `seconds` at 0, and one that came true during the last turn still counts.
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        // Wakes for the next event at once, as the application's own loop does, and within a millisecond for a
        // condition that no event announces.
        GSource* tick = g_timeout_source_new(1);
        g_source_set_callback(tick, +[](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, nullptr);
        // This call blocks until something is ready; without the tick, a quiet loop could sleep
        // far beyond the deadline.
        g_main_context_iteration(nullptr, TRUE);
        // Another event may have ended the turn before the tick fired. Destroying it keeps unused
        // ticks from piling up in the context.
        g_source_destroy(tick);
        g_source_unref(tick);
    }
    return true;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

// Blocks until the command closes its output, without turning the main context, so the command
// must not depend on this process handling events.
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
    // The pointers borrow from `arguments`, which outlives the spawn call; the null added below
    // marks the end of the list.
    for (const auto& argument : arguments) argv.push_back(const_cast<gchar*>(argument.c_str()));
    argv.push_back(nullptr);
    GPid pid = 0;
    // Leaving the child unreaped lets the watch below collect its exit status, and the path search
    // lets callers name a program such as xdotool without its directory.
    const auto flags = GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH);
    if (!g_spawn_async(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, &pid, nullptr)) {
        return false;
    }
    struct Exit {
        bool done = false;
        int status = -1;
    } exit;
    // The watch reports through the default main context, so `exit` is filled in only while
    // spinUntil turns it.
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
    // A run that was cut off counts as failed, as does one that ended with a nonzero status or by
    // a signal.
    return finished && g_spawn_check_wait_status(exit.status, nullptr);
}

namespace {

void collectShowing(AtkObject* object, std::vector<AtkObject*>& found) {
    // A hidden object ends the walk here, so its whole subtree is left out, even children that
    // claim to be showing.
    if (!hasState(object, ATK_STATE_SHOWING)) return;
    found.push_back(object);
    const int count = atk_object_get_n_accessible_children(object);
    for (int i = 0; i < count; ++i) {
        AtkObject* child = atk_object_ref_accessible_child(object, i);
        if (!child) continue;
        collectShowing(child, found);
        // Gives back the reference taken for the visit; the pointer left in `found` owns nothing.
        g_object_unref(child);
    }
}

}  // namespace

bool hasState(AtkObject* object, AtkStateType state) {
    // The state set comes with a reference of its own, which is released below.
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
        // Unnamed objects give null, which must be ruled out before the string comparison. Parents
        // are listed before their children, so an outer match wins over one nested inside it.
        if (objectName && name == objectName && atk_object_get_role(object) == role) return object;
    }
    return nullptr;
}

}  // namespace orbel::testing
