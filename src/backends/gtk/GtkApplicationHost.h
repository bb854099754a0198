#pragma once

#include "platform/Application.h"

#include <memory>

namespace orbel {

// The application object on the desktop: a GtkApplication owning the well-known D-Bus name, so that a second start
// activates the running copy (its reopen) and exits; a start that takes over replaces the running copy instead,
// which then quits. SIGINT and SIGTERM end the run loop cleanly.
class GtkApplicationHost final : public Application {
public:
    GtkApplicationHost(int argc, char** argv, bool takesOver);
    ~GtkApplicationHost() override;

    int run(ApplicationDelegate& delegate) override;
    void terminate() override;
    void addAction(const std::string& name, std::function<void()> handler) override;
    void describeCommands(const std::vector<std::string>& names) override;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace orbel
