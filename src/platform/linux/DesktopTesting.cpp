/*
 * Lets tests wait for main loop work with a time limit, and run shell commands.
 */
#include "platform/linux/DesktopTesting.h"

#include <glib.h>

#include <cstdlib>

namespace orbel::testing {

bool spinUntil(const std::function<bool()>& done, double seconds) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        // Does not block, so the deadline is still checked when no event arrives.
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return true;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

}  // namespace orbel::testing
