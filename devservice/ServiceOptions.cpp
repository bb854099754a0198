/*
 * Builds the service's options from a settings file, the environment and the command line, on top
 * of the built-in defaults. ServiceOptions::parse() lines the sources up as one list of option and
 * value pairs, weakest first, and apply() checks and stores them in that order, so a later one
 * replaces an earlier one. The model's settings gather in a ModelSettings until the list is done,
 * since its address and name may come from different sources. A bad option or value is thrown as
 * std::invalid_argument with a message for the user.
 */
#include "ServiceOptions.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace orbel::devservice {

namespace {

// Both limits are allowed values. Text that is no number and a number too large for stoll end in
// the same message as one out of range.
int64_t number(const std::string& option, const std::string& text, int64_t lowest, int64_t highest) {
    size_t used = 0;
    int64_t value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoll stops at the first character it cannot use, so the count must cover the whole text:
    // "8080x" uses 4 of 5 characters and is refused.
    if (used == 0 || used != text.size() || value < lowest || value > highest) {
        throw std::invalid_argument(option + " takes a whole number from " + std::to_string(lowest) + " to " +
                                    std::to_string(highest));
    }
    return value;
}

// It goes into the page's security policy header, so only a plain scheme, host and port are taken.
bool isOrigin(const std::string& text) {
    static const std::regex kOrigin("https?://[A-Za-z0-9.-]+(:[0-9]{1,5})?");
    // regex_match must cover the whole text, so even a trailing slash after the host is refused.
    return std::regex_match(text, kOrigin);
}

bool isApiBase(const std::string& text) {
    static const std::regex kBase(R"(https?://(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(:[0-9]{1,5})?(/[^\s?#]*)?)");
    return std::regex_match(text, kBase);
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but white space has no first character to keep, and substr would throw on
    // that position.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The command line and the settings file both accept exactly these names. A new one also needs its
// own branch in apply(), whose last branch takes whatever is left as the answer timeout.
// "--settings" is absent, so a settings file cannot lead to another.
const std::vector<std::string> kValued = {
    "--port", "--data-dir", "--weekly-allowance", "--code-lifetime", "--code-requests", "--mail-command",
    "--video-embed-origin", "--model-url", "--model", "--model-api-key-file", "--model-connect-timeout",
    "--model-first-token-timeout", "--model-answer-timeout"};

bool isValued(const std::string& option) { return std::find(kValued.begin(), kValued.end(), option) != kValued.end(); }

using Setting = std::pair<std::string, std::string>;

// "key = value" lines, "#" comments; each key is an option's name without its dashes. A relative path is read from
// the settings file's folder.
std::vector<Setting> readSettingsFile(const std::string& path, bool required) {
    std::ifstream file(path);
    if (!file) {
        // Only a file the user named must exist; the default one may be missing.
        if (required) throw std::invalid_argument("cannot read the settings file " + path);
        return {};
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<Setting> settings;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        line = trimmed(line);
        // "#" starts a comment only at the beginning of a line; later in a line it belongs to the
        // value.
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        const std::string key = "--" + trimmed(line.substr(0, equals));
        // A line without "=" yields its whole text as the key, so the message below shows all of
        // it. Only the first "=" divides, and a value may contain more.
        if (equals == std::string::npos || !isValued(key)) {
            throw std::invalid_argument(path + ":" + std::to_string(number) + ": not a setting: " +
                                        trimmed(line.substr(0, equals)));
        }
        std::string value = trimmed(line.substr(equals + 1));
        // With the file in /etc/orbel, "data-dir = data" becomes /etc/orbel/data. An empty value
        // stays empty instead of turning into the folder itself. Paths from the command line do
        // not pass through here and stay as typed.
        if ((key == "--data-dir" || key == "--mail-command" || key == "--model-api-key-file") && !value.empty() &&
            value.front() != '/') {
            value = (folder / value).string();
        }
        settings.emplace_back(key, value);
    }
    return settings;
}

std::string readKeyFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream content;
    // Streaming an empty file inserts nothing and sets the fail bit, so an empty key file is also
    // reported here as unreadable.
    if (!file || !(content << file.rdbuf())) throw std::invalid_argument("cannot read the model key file " + path);
    const std::string key = trimmed(content.str());
    // The line break at the end of the file is trimmed by now, so one still found means that there
    // is a second line.
    if (key.empty() || key.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("the model key file " + path + " must hold the key alone, on one line");
    }
    return key;
}

// An unset optional means that no source gave the setting. The limits start from the defaults of
// ModelOptions and take effect only together with an address and a name.
struct ModelSettings {
    std::optional<std::string> url, name, keyFile;
    ModelOptions limits;
};

// Expects an option listed in kValued. It runs for each pair, overridden ones included, so a bad
// value in the settings file is an error even when the command line replaces it.
void apply(ServiceOptions& options, ModelSettings& model, const std::string& option, const std::string& value) {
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
    } else if (option == "--video-embed-origin") {
        if (!isOrigin(value)) throw std::invalid_argument("--video-embed-origin takes an origin such as https://host");
        options.videoEmbedOrigin = value;
    } else if (option == "--model-url") {
        std::string base = value;
        while (!base.empty() && base.back() == '/') base.pop_back();
        if (!isApiBase(base)) {
            throw std::invalid_argument("--model-url takes the API's base address, such as http://127.0.0.1:11434/v1");
        }
        model.url = base;
    } else if (option == "--model") {
        if (value.empty()) throw std::invalid_argument("--model takes the name the model server knows the model by");
        model.name = value;
    } else if (option == "--model-api-key-file") {
        model.keyFile = value;
    } else if (option == "--model-connect-timeout") {
        model.limits.connectSeconds = number(option, value, 1, 600);
    } else if (option == "--model-first-token-timeout") {
        model.limits.firstTokenSeconds = number(option, value, 1, 3600);
    } else {
        model.limits.answerSeconds = number(option, value, 1, 3600);
    }
}

}  // namespace

// The defaults in this text are written out by hand, so a change to a default or an option must be
// repeated here.
std::string ServiceOptions::usage() {
    return "Usage: orbel-devservice [options]\n"
           "The local development service of Orbel Zizeriv, on 127.0.0.1.\n\n"
           "  --settings FILE        settings file (default $XDG_CONFIG_HOME/orbel/devservice.conf): lines of\n"
           "                         \"key = value\", each key an option below without its dashes\n"
           "  --port N               port to listen on (default 3003; 0 lets the system choose)\n"
           "  --data-dir DIR         folder of the service's database (default $XDG_DATA_HOME/orbel/devservice)\n"
           "  --weekly-allowance N   explanations per account and week (default 50)\n"
           "  --code-lifetime S      seconds a sign-in code stays valid (default 600)\n"
           "  --code-requests N      sign-in codes one address may request per 10 minutes (default 5)\n"
           "  --mail-command PATH    program that mails each code: run with -- and the address as arguments,\n"
           "                         it reads the message on standard input\n"
           "  --video-embed-origin U origin of the video embed player (default https://www.youtube-nocookie.com)\n"
           "  --model-url URL        a chat-completions API to explain with, such as http://127.0.0.1:11434/v1\n"
           "                         (also $ORBEL_MODEL_URL); without one the study catalog answers\n"
           "  --model NAME           the model to ask there (also $ORBEL_MODEL)\n"
           "  --model-api-key-file F file holding the API key; $ORBEL_MODEL_API_KEY is taken first\n"
           "  --model-connect-timeout S      seconds to reach the model server (default 3)\n"
           "  --model-first-token-timeout S  seconds to wait for the first word, or any next one (default 60)\n"
           "  --model-answer-timeout S       seconds for a whole answer (default 180)\n"
           "  --help                 show this text\n";
}

std::optional<std::string> ServiceOptions::systemEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A variable set to nothing counts as unset, so an empty ORBEL_MODEL does not replace the name
    // from the settings file.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

namespace {

// A relative path in the XDG variable is ignored in favour of the fallback under HOME; with no
// HOME either, the folder lies under the current directory. With HOME=/home/me and no
// XDG_DATA_HOME, the data folder becomes /home/me/.local/share/orbel/devservice.
std::string userFolder(const ServiceOptions::Environment& environment, const char* variable, const char* fallback) {
    if (const auto set = environment(variable); set && !set->empty() && set->front() == '/') return *set;
    return environment("HOME").value_or(".") + fallback;
}

}  // namespace

std::string ServiceOptions::defaultDataDir(const Environment& environment) {
    return userFolder(environment, "XDG_DATA_HOME", "/.local/share") + "/orbel/devservice";
}

std::string ServiceOptions::defaultSettingsFile(const Environment& environment) {
    return userFolder(environment, "XDG_CONFIG_HOME", "/.config") + "/orbel/devservice.conf";
}

// The command line is read first, because it may name the settings file, but its values are
// applied last. The environment comes in as a function, so callers can supply variables of their
// own in place of the system's.
ServiceOptions ServiceOptions::parse(const std::vector<std::string>& arguments, const Environment& environment) {
    ServiceOptions options;
    std::vector<Setting> given;
    std::optional<std::string> settingsFile;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            // Help only raises a flag: the remaining arguments and the settings are still read and
            // checked.
            options.help = true;
            continue;
        }
        if (option != "--settings" && !isValued(option)) throw std::invalid_argument("unknown option: " + option);
        if (i + 1 >= arguments.size()) throw std::invalid_argument(option + " needs a value");
        if (option == "--settings") {
            settingsFile = arguments[++i];
        } else {
            // The next argument is taken as the value whatever it looks like, so in "--port
            // --help" the second word is the port's value and is refused as a number.
            given.emplace_back(option, arguments[i + 1]);
            ++i;
        }
    }

    std::vector<Setting> settings = readSettingsFile(settingsFile.value_or(defaultSettingsFile(environment)),
                                                     settingsFile.has_value());
    for (const auto& [option, variable] : {Setting{"--model-url", "ORBEL_MODEL_URL"}, Setting{"--model", "ORBEL_MODEL"}}) {
        if (const auto value = environment(variable)) settings.emplace_back(option, *value);
    }
    // The order is now file, environment, command line. With port = 4000 in the file and --port
    // 5000 given, apply() stores 4000 and then 5000.
    settings.insert(settings.end(), given.begin(), given.end());

    ModelSettings model;
    for (const auto& [option, value] : settings) apply(options, model, option, value);
    // This waits until all settings are applied, so an empty --data-dir also ends up with the
    // default folder.
    if (options.dataDir.empty()) options.dataDir = defaultDataDir(environment);

    // The two differ only when exactly one was given; both or neither is fine.
    if (model.url.has_value() != model.name.has_value()) {
        throw std::invalid_argument(model.url ? "--model-url needs --model: the name the model server knows it by"
                                              : "--model needs --model-url: the model server's API address");
    }
    if (model.url) {
        // The limits replace the whole model entry, so the address, name and key must be filled in
        // after them. Without an address the entry stays unset, and any timeouts or key file given
        // have no effect.
        options.model = model.limits;
        options.model->url = *model.url;
        options.model->name = *model.name;
        // When the environment holds the key, the key file is not opened at all, so a missing file
        // is no error then.
        if (const auto key = environment("ORBEL_MODEL_API_KEY")) {
            options.model->apiKey = trimmed(*key);
        } else if (model.keyFile) {
            options.model->apiKey = readKeyFile(*model.keyFile);
        }
    }
    return options;
}

}  // namespace orbel::devservice
