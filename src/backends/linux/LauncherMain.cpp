// orbel-launch: what the desktop entry runs. Starts the application beside this program, with the development
// service first when the configured server is the built-in development address and nothing answers there.
#include "app/Settings.h"
#include "backends/linux/DevServiceLauncher.h"
#include "backends/freedesktop/KeyFileDefaults.h"

#include <glib.h>

int main(int argc, char** argv) {
    char* exe = g_file_read_link("/proc/self/exe", nullptr);
    char* folder = g_path_get_dirname(exe ? exe : argv[0]);
    const std::string here = folder;
    g_free(folder);
    g_free(exe);

    orbel::KeyFileDefaults defaults;
    const orbel::Settings settings(defaults);
    const std::string dataDir = std::string(g_get_user_data_dir()) + "/orbel/devservice";
    orbel::DevServiceLauncher launcher({here + "/orbel", here + "/orbel-devservice"},
                                       {orbel::Settings::kDevelopmentServerURL, dataDir}, settings.serverBaseURL());
    return launcher.run(std::vector<std::string>(argv + 1, argv + argc));
}
