/*
 * Gives the status item the application id as its name and an icon folder under the user's runtime
 * directory, kept per application.
 */
#include "backends/freedesktop/AyatanaStatusBar.h"

#include "backends/freedesktop/AyatanaStatusItem.h"

#include <glib.h>

#include <string>

namespace orbel {

std::unique_ptr<StatusItem> AyatanaStatusBar::createSquareItem() {
    const std::string folder = std::string(g_get_user_runtime_dir()) + "/" ORBEL_APPLICATION_ID "/icons";
    return std::make_unique<AyatanaStatusItem>(ORBEL_APPLICATION_ID, folder);
}

}  // namespace orbel
