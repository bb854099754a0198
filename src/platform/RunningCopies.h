#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbel {

// Another process of this application.
struct RunningCopy {
    long long processId = 0;
    friend bool operator==(const RunningCopy&, const RunningCopy&) = default;
};

// This application's other processes, and starting a new one: the single-instance rule and relaunch.
class RunningCopies {
public:
    virtual ~RunningCopies() = default;

    // The identifier the application's copies share; none when it has none.
    virtual std::optional<std::string> applicationIdentifier() = 0;
    // This process's command-line arguments, without the program name.
    virtual std::vector<std::string> arguments() = 0;
    // The other running copies with this application's identifier, never this process.
    virtual std::vector<RunningCopy> others() = 0;

    // Brings the copy's windows to the front.
    virtual void activate(const RunningCopy& copy) = 0;
    // Asks the copy to quit as Quit would.
    virtual void requestTermination(const RunningCopy& copy) = 0;
    virtual bool isTerminated(const RunningCopy& copy) = 0;
    // Ends the copy at once.
    virtual void forceTerminate(const RunningCopy& copy) = 0;

    // Runs the main loop's pending work for at most `seconds`, so that a wait stays responsive.
    virtual void runLoopFor(double seconds) = 0;

    // Starts a new process of this application with `arguments`; `completion` runs later on the main loop with
    // whether it started.
    virtual void launchNewCopy(const std::vector<std::string>& arguments, std::function<void(bool)> completion) = 0;
};

}  // namespace orbel
