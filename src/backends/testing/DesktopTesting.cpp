#include "backends/testing/DesktopTesting.h"

#include "backends/wayland/LayerShellPlacement.h"
#include "backends/x11/X11WindowPlacement.h"

#include <gdk/gdkwayland.h>

#include <glib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace orbel::testing {

WindowPlacement& windowPlacement() {
    static X11WindowPlacement x11;
    static LayerShellPlacement wayland;
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_WAYLAND_DISPLAY(display)) return wayland;
    return x11;
}

bool spinUntil(const std::function<bool()>& done, double seconds) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        // Wakes for the next event at once, as the application's own loop does, and within a millisecond for a
        // condition that no event announces.
        GSource* tick = g_timeout_source_new(1);
        g_source_set_callback(tick, +[](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(tick);
        g_source_unref(tick);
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
    const gchar* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    GPid pid = 0;
    if (!g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                       nullptr)) {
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
