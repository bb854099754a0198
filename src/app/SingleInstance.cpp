/*
 * Settles at launch which copy of the application survives, and replaces the running one on
 * request.
 */
#include "app/SingleInstance.h"

#include <algorithm>

namespace orbel {

bool SingleInstance::checkAtLaunch() {
    if (!copies_.applicationIdentifier()) return true;
    const std::vector<RunningCopy> others = copies_.others();
    if (others.empty()) return true;
    const auto arguments = copies_.arguments();
    if (std::find(arguments.begin(), arguments.end(), kRelaunchArgument) == arguments.end()) {
        // With several copies running, the first one listed is brought forward.
        copies_.activate(others.front());
        application_.terminate();
        return false;
    }
    // Every copy is asked before the wait begins, so they share one two-second limit instead of
    // adding up.
    for (const RunningCopy& copy : others) copies_.requestTermination(copy);
    // The wait runs the loop in short slices, so that this process stays responsive meanwhile.
    const double deadline = mainLoop_.uptime() + kTerminationWait;
    const auto allTerminated = [&] {
        return std::all_of(others.begin(), others.end(), [&](const RunningCopy& c) { return copies_.isTerminated(c); });
    };
    while (mainLoop_.uptime() < deadline && !allTerminated()) copies_.runLoopFor(kWaitSlice);
    for (const RunningCopy& copy : others) {
        if (!copies_.isTerminated(copy)) copies_.forceTerminate(copy);
    }
    return true;
}

void SingleInstance::relaunch() {
    // The callbacks capture these references and not this, so they do not depend on the
    // SingleInstance still existing.
    Application& application = application_;
    MainLoop& mainLoop = mainLoop_;
    copies_.launchNewCopy({kRelaunchArgument}, [&application, &mainLoop](bool) {
        // Termination is posted to the main loop, not run inside the launch callback.
        mainLoop.post([&application] { application.terminate(); });
    });
}

}  // namespace orbel
