#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbel::devservice {

// The language model that answers instead of the study catalog, reached through the chat-completions API.
struct ModelOptions {
    std::string url;  // the API's base, such as http://127.0.0.1:11434/v1, without a trailing "/"
    std::string name;
    std::string apiKey;  // never written to a log, an error text or the page
    int64_t connectSeconds = 3;
    int64_t firstTokenSeconds = 60;  // also the longest silence once the answer has begun
    int64_t answerSeconds = 180;
};

struct ServiceOptions {
    int port = 3003;  // 0: the system picks a free port, which is printed on standard output
    std::string dataDir;
    int64_t weeklyAllowance = 50;
    int64_t codeLifetimeSeconds = 600;
    int64_t codeRequestsPer10Minutes = 5;
    std::optional<std::string> mailCommand;
    std::string videoEmbedOrigin = "https://www.youtube-nocookie.com";
    std::optional<ModelOptions> model;  // none: the study catalog answers
    bool help = false;

    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // Settings come from the settings file, then the environment, then the command line, each over the one before.
    // Throws std::invalid_argument with a readable message for a wrong command line or settings file.
    static ServiceOptions parse(const std::vector<std::string>& arguments, const Environment& environment);
    static std::string usage();
    // The process's own environment; an empty variable counts as unset.
    static std::optional<std::string> systemEnvironment(const std::string& name);
    // $XDG_DATA_HOME/orbel/devservice, else ~/.local/share/orbel/devservice.
    static std::string defaultDataDir(const Environment& environment);
    // $XDG_CONFIG_HOME/orbel/devservice.conf, else ~/.config/orbel/devservice.conf.
    static std::string defaultSettingsFile(const Environment& environment);
};

}  // namespace orbel::devservice
