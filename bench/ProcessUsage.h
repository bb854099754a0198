#pragma once

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orbel::bench {

// What the kernel says about a process, read from /proc.
struct ProcessUsage {
    // User and system CPU time so far, in seconds; 0 when the process is gone.
    static double cpuSeconds(pid_t pid);
    // Proportional set size in bytes (shared pages counted by share); 0 when unknown.
    static double pssBytes(pid_t pid);
    // The part of it that the process allocated (anonymous and shared memory), leaving out mapped files such as
    // libraries, whose shares move whenever another program mapping them starts or ends.
    static double allocatedPssBytes(pid_t pid);
    // Voluntary and involuntary context switches of each of its threads now alive, by thread id: each one a
    // wake-up or a preemption.
    static std::map<pid_t, long> threadContextSwitches(pid_t pid);
    // Descendants of `ancestor` whose command name starts with `name`, in order of process id.
    static std::vector<pid_t> descendantsNamed(pid_t ancestor, const std::string& name);
};

// The context switches of some processes over a while, threads that start or end meanwhile included: a thread of
// its own reads them a few times a second (its own wake-ups are left out).
class ContextSwitchRecorder {
public:
    explicit ContextSwitchRecorder(std::vector<pid_t> processes);
    ~ContextSwitchRecorder();
    ContextSwitchRecorder(const ContextSwitchRecorder&) = delete;
    ContextSwitchRecorder& operator=(const ContextSwitchRecorder&) = delete;

    // Stops recording; per process, the switches since the recorder was made.
    std::vector<long> stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace orbel::bench
