#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orbel {

// Entry points the platform calls on the application controller, all on the main loop.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual void applicationDidFinishLaunching() = 0;
    // The user started the application again while it runs (a second start, a launcher click).
    virtual void applicationShouldHandleReopen() {}
    virtual void applicationDidBecomeActive() {}
};

// The application object: its run loop and its end.
class Application {
public:
    virtual ~Application() = default;

    // Runs until terminate(); returns the process exit status. A second copy hands over to the running one and
    // returns without launching.
    virtual int run(ApplicationDelegate& delegate) = 0;
    virtual void terminate() = 0;
    // Publishes a named command that menus, desktop shortcuts and other programs can trigger
    // (`gapplication action <application id> <name>` on Linux), before or during run().
    virtual void addAction(const std::string& name, std::function<void()> handler) = 0;
    // Names the commands that addAction will publish, before run(), for the program's own help.
    virtual void describeCommands(const std::vector<std::string>& names) = 0;
};

}  // namespace orbel
