/*
 * Runs the service binary as a child process and gives tests what they need to talk to it: its
 * port, HTTP clients, a session token and its log. The constructor returns once it has read the
 * port from the child's output and throws otherwise, so the other methods can rely on the port
 * until stop(). Log and settings paths are derived from the data folder's path, and the caller
 * owns the folder around them, which has to outlive the process.
 */
#include "ServiceProcess.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace orbel::devservice::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orbel-devservice-test.XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and `pattern` holds
    // the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure instead of throwing, which in a destructor
    // would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ServiceProcess::ServiceProcess(const std::string& dataDir, const std::vector<std::string>& extraArguments,
                               const std::vector<std::string>& environment)
    : logPath_(dataDir + ".log") {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        // The first prefix has no equals sign and so drops every variable whose name begins with
        // it; the second matches one name exactly. The caller's own entries are added after this
        // filter, so model settings given on purpose get through.
        if (!entry.starts_with("ORBEL_MODEL") && !entry.starts_with("XDG_CONFIG_HOME=")) variables.push_back(entry);
    }
    variables.push_back("XDG_CONFIG_HOME=" + dataDir + ".config");
    variables.insert(variables.end(), environment.begin(), environment.end());
    // posix_spawn takes null-terminated arrays of mutable pointers. These point into `variables`,
    // which must not change until the child has been started; the same holds for `argv` and
    // `arguments`.
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    int output[2];
    // Both ends close on exec. The child keeps only the copy that dup2 puts on its standard
    // output, which does not inherit the flag.
    if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<std::string> arguments = {ORBEL_DEVSERVICE_PATH, "--port", "0", "--data-dir", dataDir};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int status = posix_spawn(&pid_, ORBEL_DEVSERVICE_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Without this the parent would hold the pipe open itself, and a child that dies early would
    // not show as end of file in the loop below.
    close(output[1]);
    if (status != 0) {
        close(output[0]);
        throw std::runtime_error("cannot start " ORBEL_DEVSERVICE_PATH);
    }
    // The service names its port on the first line of standard output once it is listening.
    std::string line;
    pollfd ready{output[0], POLLIN, 0};
    // The line may come in pieces, so reading goes on until a newline. The 20 seconds apply to
    // each wait, not to the loop as a whole.
    while (line.find('\n') == std::string::npos && poll(&ready, 1, 20000) > 0) {
        char buffer[256];
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<size_t>(got));
    }
    close(output[0]);
    const auto colon = line.rfind(':');
    if (line.find("listening on http://127.0.0.1:") == std::string::npos || colon == std::string::npos) {
        // The destructor does not run for an object whose constructor throws, so the child is
        // ended here. Waiting for it also lets it finish writing the log quoted in the message.
        stop();
        throw std::runtime_error("the service did not start: " + log());
    }
    port_ = std::atoi(line.c_str() + colon + 1);
}

ServiceProcess::~ServiceProcess() { stop(); }

int ServiceProcess::stop() {
    // After the first stop `pid_` is -1, so the destructor does nothing more. The check also keeps
    // -1 away from kill, which would signal every process the user may signal.
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    // This is the raw wait status: 0 only for a normal exit with code 0, so death by a signal is
    // non-zero as well.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

httplib::Client ServiceProcess::client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    // Targets go out exactly as written, as the application's own HTTP client sends them.
    client.set_url_encode(false);
    return client;
}

std::string ServiceProcess::log() const {
    std::ifstream file(logPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ServiceProcess::signIn(const std::string& email) const {
    auto http = client();
    const auto begun = http.Post("/api/translate/auth", nlohmann::json{{"action", "begin"}, {"email", email}}.dump(),
                                 "application/json");
    if (!begun || begun->status != 200) throw std::runtime_error("begin failed");
    // The answer to "begin" carries the challenge's id and its code; "verify" sends both back and
    // gets the token.
    const auto challenge = nlohmann::json::parse(begun->body);
    const auto verified = http.Post("/api/translate/auth",
                                    nlohmann::json{{"action", "verify"},
                                                   {"id", challenge.at("id")},
                                                   {"code", challenge.at("devCode")},
                                                   {"client", "mac"}}
                                        .dump(),
                                    "application/json");
    if (!verified || verified->status != 200) throw std::runtime_error("verify failed");
    return nlohmann::json::parse(verified->body).at("token").get<std::string>();
}

}  // namespace orbel::devservice::testing
