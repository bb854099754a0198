#pragma once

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
    // Voluntary and involuntary context switches of all its threads: each one a wake-up or a preemption.
    static long contextSwitches(pid_t pid);
    // Descendants of `ancestor` whose command name starts with `name`, in order of process id.
    static std::vector<pid_t> descendantsNamed(pid_t ancestor, const std::string& name);
};

}  // namespace orbel::bench
