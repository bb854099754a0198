#include "ServiceOptions.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <stdexcept>

namespace orbel::devservice {

namespace {

int64_t number(const std::string& option, const std::string& text, int64_t lowest, int64_t highest) {
    size_t used = 0;
    int64_t value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || value < lowest || value > highest) {
        throw std::invalid_argument(option + " takes a whole number from " + std::to_string(lowest) + " to " +
                                    std::to_string(highest));
    }
    return value;
}

// It goes into the page's security policy header, so only a plain scheme, host and port are taken.
bool isOrigin(const std::string& text) {
    static const std::regex kOrigin("https?://[A-Za-z0-9.-]+(:[0-9]{1,5})?");
    return std::regex_match(text, kOrigin);
}

}  // namespace

std::string ServiceOptions::usage() {
    return "Usage: orbel-devservice [options]\n"
           "The local development service of Orbel Zizeriv, on 127.0.0.1.\n\n"
           "  --port N               port to listen on (default 3003; 0 lets the system choose)\n"
           "  --data-dir DIR         folder of the service's database (default $XDG_DATA_HOME/orbel/devservice)\n"
           "  --weekly-allowance N   explanations per account and week (default 50)\n"
           "  --code-lifetime S      seconds a sign-in code stays valid (default 600)\n"
           "  --code-requests N      sign-in codes one address may request per 10 minutes (default 5)\n"
           "  --mail-command PATH    program that mails each code: run with -- and the address as arguments,\n"
           "                         it reads the message on standard input\n"
           "  --video-embed-origin U origin of the video embed player (default https://www.youtube-nocookie.com)\n"
           "  --help                 show this text\n";
}

std::string ServiceOptions::defaultDataDir() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return std::string(data) + "/orbel/devservice";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/orbel/devservice";
}

ServiceOptions ServiceOptions::parse(const std::vector<std::string>& arguments) {
    ServiceOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        static const std::vector<std::string> kValued = {"--port", "--data-dir", "--weekly-allowance", "--code-lifetime",
                                                         "--code-requests", "--mail-command", "--video-embed-origin"};
        if (std::find(kValued.begin(), kValued.end(), option) == kValued.end()) {
            throw std::invalid_argument("unknown option: " + option);
        }
        if (i + 1 >= arguments.size()) throw std::invalid_argument(option + " needs a value");
        const std::string& value = arguments[++i];
        if (option == "--port") {
            options.port = static_cast<int>(number(option, value, 0, 65535));
        } else if (option == "--data-dir") {
            options.dataDir = value;
        } else if (option == "--weekly-allowance") {
            options.weeklyAllowance = number(option, value, 1, 1'000'000);
        } else if (option == "--code-lifetime") {
            options.codeLifetimeSeconds = number(option, value, 1, 24 * 60 * 60);
        } else if (option == "--code-requests") {
            options.codeRequestsPer10Minutes = number(option, value, 1, 10'000);
        } else if (option == "--mail-command") {
            options.mailCommand = value;
        } else {
            if (!isOrigin(value)) throw std::invalid_argument("--video-embed-origin takes an origin such as https://host");
            options.videoEmbedOrigin = value;
        }
    }
    if (options.dataDir.empty()) options.dataDir = defaultDataDir();
    return options;
}

}  // namespace orbel::devservice
