#pragma once

#include <httplib.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace orbel::devservice::testing {

// A temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The real orbel-devservice binary on a port the system chose, with its data in `dataDir`. It sees none of the
// model settings of the environment it runs in, nor a settings file of the user's: only `environment`
// ("NAME=value" entries) on top of the rest.
class ServiceProcess {
public:
    ServiceProcess(const std::string& dataDir, const std::vector<std::string>& extraArguments = {},
                   const std::vector<std::string>& environment = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    httplib::Client client() const;
    // Everything the service wrote on standard error so far.
    std::string log() const;
    // Sends SIGTERM and waits; answers the exit status.
    int stop();
    // Signs in with the development code and answers the session token.
    std::string signIn(const std::string& email) const;

private:
    std::string logPath_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace orbel::devservice::testing
