#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbel::devservice {

struct ServiceOptions {
    int port = 3003;  // 0: the system picks a free port, which is printed on standard output
    std::string dataDir;
    int64_t weeklyAllowance = 50;
    int64_t codeLifetimeSeconds = 600;
    int64_t codeRequestsPer10Minutes = 5;
    std::optional<std::string> mailCommand;
    std::string videoEmbedOrigin = "https://www.youtube-nocookie.com";
    bool help = false;

    // Throws std::invalid_argument with a readable message for a wrong command line.
    static ServiceOptions parse(const std::vector<std::string>& arguments);
    static std::string usage();
    // $XDG_DATA_HOME/orbel/devservice, else ~/.local/share/orbel/devservice.
    static std::string defaultDataDir();
};

}  // namespace orbel::devservice
