/*
 * Models other processes as entries with an optional end time on the loop's clock. Nothing is
 * removed when a copy ends: isTerminated() compares the clock with that time, and others() filters
 * by the same test.
 */
#include "backends/sim/SimRunningCopies.h"

namespace orbel {

void SimRunningCopies::addCopy(long long processId, std::optional<double> quitsAfter) {
    copies_[processId] = Copy{quitsAfter, {}, false};
}

std::vector<RunningCopy> SimRunningCopies::others() {
    std::vector<RunningCopy> result;
    for (const auto& [processId, copy] : copies_) {
        if (!isTerminated(RunningCopy{processId})) result.push_back(RunningCopy{processId});
    }
    return result;
}

void SimRunningCopies::requestTermination(const RunningCopy& copy) {
    terminationRequests.push_back(copy);
    auto found = copies_.find(copy.processId);
    // Only the first request sets the end. With quitsAfter 3, a request at 2.0 ends the copy at
    // 5.0, and another at 4.0 leaves that unchanged.
    if (found == copies_.end() || found->second.endsAt || !found->second.quitsAfter) return;
    found->second.endsAt = loop_.uptime() + *found->second.quitsAfter;
}

bool SimRunningCopies::isTerminated(const RunningCopy& copy) {
    auto found = copies_.find(copy.processId);
    if (found == copies_.end()) return true;
    const Copy& state = found->second;
    return state.forced || (state.endsAt && loop_.uptime() >= *state.endsAt);
}

void SimRunningCopies::forceTerminate(const RunningCopy& copy) {
    forcedTerminations.push_back(copy);
    auto found = copies_.find(copy.processId);
    if (found != copies_.end()) found->second.forced = true;
}

void SimRunningCopies::launchNewCopy(const std::vector<std::string>& arguments, std::function<void(bool)> completion) {
    launches.push_back(Launch{arguments});
    // The outcome is captured now, so changing launchSucceeds later does not affect a launch
    // already made.
    loop_.post([completion = std::move(completion), started = launchSucceeds] {
        if (completion) completion(started);
    });
}

}  // namespace orbel
