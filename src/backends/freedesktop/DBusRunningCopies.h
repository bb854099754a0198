#pragma once

#include "platform/MainLoop.h"
#include "platform/RunningCopies.h"

#include <optional>

namespace orbel {

// The application's copies on the session bus. A plain start never sees another copy: the application's bus name
// hands it over to the running one. A start with "--relaunch" takes the name over; before that happens, the
// name's current owner is learned from the bus, and that process is the one other copy, named by its process id
// and start time so that a reused process id is never signalled.
class DBusRunningCopies final : public RunningCopies {
public:
    DBusRunningCopies(int argc, char** argv, MainLoop& mainLoop);

    // This start carries "--relaunch" and replaces the running copy.
    bool takesOver() const { return takesOver_; }

    std::optional<std::string> applicationIdentifier() override { return std::string(ORBEL_APPLICATION_ID); }
    std::vector<std::string> arguments() override { return arguments_; }
    std::vector<RunningCopy> others() override;

    void activate(const RunningCopy& copy) override;
    void requestTermination(const RunningCopy& copy) override;
    bool isTerminated(const RunningCopy& copy) override;
    void forceTerminate(const RunningCopy& copy) override;

    void runLoopFor(double seconds) override;

    void launchNewCopy(const std::vector<std::string>& arguments, std::function<void(bool)> completion) override;

    static constexpr const char* kRelaunchArgument = "--relaunch";

private:
    struct Process {
        long long processId;
        unsigned long long startTime;
    };
    // The known other copy, when `copy` names it and it still runs.
    std::optional<Process> liveProcess(const RunningCopy& copy) const;
    void signal(const RunningCopy& copy, int signalNumber);

    MainLoop& mainLoop_;
    std::vector<std::string> arguments_;
    bool takesOver_ = false;
    std::optional<Process> previousOwner_;
};

}  // namespace orbel
