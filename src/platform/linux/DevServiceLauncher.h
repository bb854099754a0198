#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orbel {

// Starts the application the way the run command does: when the configured server is the built-in development
// address and nothing answers there, the development service is started first and stopped once no copy of the
// application runs any more (a relaunched copy keeps it). Programs and addresses are passed as arguments, never
// through a shell.
class DevServiceLauncher {
public:
    struct Programs {
        std::string application;
        std::string devService;
    };

    DevServiceLauncher(Programs programs, std::string configuredServer);

    // Runs the application with `arguments`; answers its exit status.
    int run(const std::vector<std::string>& arguments);

    // The loopback port of the development address when `configured` is that address; none otherwise.
    static std::optional<int> developmentPort(const std::string& configured);
    static bool answers(int port);

private:
    // The service's process id, once it answers; none when it could not be started.
    std::optional<int> startService(int port);
    int runAndStopServiceAfter(const std::vector<std::string>& arguments, int servicePid);

    Programs programs_;
    std::string configuredServer_;
};

}  // namespace orbel
