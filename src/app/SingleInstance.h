#pragma once

#include "platform/Application.h"
#include "platform/MainLoop.h"
#include "platform/RunningCopies.h"

namespace orbel {

// One copy of the application at a time: a plain start hands over to the running copy, a start with "--relaunch"
// replaces it, and relaunch starts such a replacement and ends this process.
class SingleInstance {
public:
    static constexpr const char* kRelaunchArgument = "--relaunch";
    static constexpr double kTerminationWait = 2.0;
    static constexpr double kWaitSlice = 0.05;

    SingleInstance(RunningCopies& copies, Application& application, MainLoop& mainLoop)
        : copies_(copies), application_(application), mainLoop_(mainLoop) {}

    // Launch step 1. Answers whether the launch goes on; when it does not, this process is terminating.
    bool checkAtLaunch();
    // Starts a new copy with "--relaunch", then ends this process on the main loop whether or not it started.
    void relaunch();

private:
    RunningCopies& copies_;
    Application& application_;
    MainLoop& mainLoop_;
};

}  // namespace orbel
