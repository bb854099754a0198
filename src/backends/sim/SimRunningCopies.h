#pragma once

#include "platform/RunningCopies.h"
#include "backends/sim/SimMainLoop.h"

#include <map>

namespace orbel {

// Other copies the test scripts: which exist, whether and when each ends after a termination request, and whether
// a new copy starts. Waiting moves the loop's virtual clock.
class SimRunningCopies final : public RunningCopies {
public:
    struct Launch {
        std::vector<std::string> arguments;
    };

    explicit SimRunningCopies(SimMainLoop& loop) : loop_(loop) {}

    std::optional<std::string> applicationIdentifier() override { return identifier; }
    std::vector<std::string> arguments() override { return processArguments; }
    std::vector<RunningCopy> others() override;

    void activate(const RunningCopy& copy) override { activated.push_back(copy); }
    void requestTermination(const RunningCopy& copy) override;
    bool isTerminated(const RunningCopy& copy) override;
    void forceTerminate(const RunningCopy& copy) override;

    void runLoopFor(double seconds) override { loop_.advance(seconds); }

    void launchNewCopy(const std::vector<std::string>& arguments, std::function<void(bool)> completion) override;

    // Adds another running copy, which ends `quitsAfter` seconds after a termination request, or never by itself
    // when that is none.
    void addCopy(long long processId, std::optional<double> quitsAfter = 0.0);

    std::optional<std::string> identifier = "com.orbel.Zizeriv";
    std::vector<std::string> processArguments;
    // What the completion of launchNewCopy reports.
    bool launchSucceeds = true;

    std::vector<RunningCopy> activated;
    std::vector<RunningCopy> terminationRequests;
    std::vector<RunningCopy> forcedTerminations;
    std::vector<Launch> launches;

private:
    struct Copy {
        std::optional<double> quitsAfter;
        std::optional<double> endsAt;  // on the loop's clock
        bool forced = false;
    };

    SimMainLoop& loop_;
    std::map<long long, Copy> copies_;
};

}  // namespace orbel
