#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orbel {

// Starts the application as the run command and the desktop entry do: when the configured server is the
// development address and nothing answers there, the development service is started first and stopped once no copy
// of the application runs any more (a relaunched copy keeps it). It says on standard output what it started and
// where the application shows itself. Programs and addresses are passed as arguments, never through a shell.
class DevServiceLauncher {
public:
    struct Programs {
        std::string application;
        std::string devService;
    };
    // The service this launcher may start: the address it serves and the folder of its database.
    struct Service {
        std::string address;
        std::string dataDir;
    };
    // In the service's data folder: what the service writes, one line per request.
    static constexpr const char* kServiceLogName = "devservice.log";

    DevServiceLauncher(Programs programs, Service service, std::string configuredServer);

    // Runs the application with `arguments`; answers its exit status.
    int run(const std::vector<std::string>& arguments);

    // The loopback port of `development` when `configured` is exactly that address; none otherwise.
    static std::optional<int> developmentPort(const std::string& configured, const std::string& development);
    static bool answers(int port);

private:
    // The service's process id, once it answers; none when it could not be started.
    std::optional<int> startService(int port);
    int runApplication(const std::vector<std::string>& arguments, std::optional<int> servicePid);
    // `alreadyRunning`: another copy owned the name before this start, which only brought it forward.
    void announceRunning(bool alreadyRunning) const;

    Programs programs_;
    Service service_;
    std::string configuredServer_;
};

}  // namespace orbel
