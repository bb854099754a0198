/*
 * Turns text under /proc into CPU time, proportional memory, context switches and descendants of a
 * process. The static queries read their files afresh on each call and give zero or an empty
 * result for a process that is gone. ContextSwitchRecorder keeps state: its constructor takes the
 * baseline, a background thread samples meanwhile, and stop() joins that thread before adding up
 * the differences.
 */
#include "ProcessUsage.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

namespace orbel::bench {

namespace {

// A file that cannot be opened gives an empty string, which the parsers take as no data.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of /proc/PID/stat after the command name, which may itself hold spaces and parentheses.
std::vector<std::string> statFields(pid_t pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    // The last parenthesis ends the name: "12 (a) b) S 1" yields S and 1.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream rest(stat.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;  // fields[0] is the state (field 3 of the man page)
}

// The sum of these fields of /proc/PID/smaps_rollup, in bytes.
double rollupBytes(pid_t pid, std::initializer_list<std::string_view> fields) {
    std::istringstream rollup(slurp("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    double bytes = 0;
    for (std::string line; std::getline(rollup, line);) {
        for (std::string_view field : fields) {
            // The colon in the field keeps "Pss:" from matching "Pss_Anon:". The file counts in
            // kB, so "Pss: 812 kB" adds 831488.
            if (line.rfind(field, 0) == 0) bytes += std::stod(line.substr(field.size())) * 1024;
        }
    }
    return bytes;
}

}  // namespace

double ProcessUsage::cpuSeconds(pid_t pid) {
    const auto fields = statFields(pid);
    if (fields.size() < 13) return 0;
    // User and system time in clock ticks: 250 + 50 at 100 ticks a second is 3 seconds.
    return double(std::stoll(fields[11]) + std::stoll(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

double ProcessUsage::pssBytes(pid_t pid) { return rollupBytes(pid, {"Pss:"}); }

double ProcessUsage::allocatedPssBytes(pid_t pid) { return rollupBytes(pid, {"Pss_Anon:", "Pss_Shmem:"}); }

std::map<pid_t, long> ProcessUsage::threadContextSwitches(pid_t pid) {
    std::map<pid_t, long> switches;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::istringstream status(slurp(task.path().string() + "/status"));
        long total = 0;
        for (std::string line; std::getline(status, line);) {
            // Matches both the voluntary and the nonvoluntary line, so 120 and 5 give 125.
            if (line.find("ctxt_switches:") != std::string::npos) total += std::stol(line.substr(line.find(':') + 1));
        }
        switches[std::stoi(task.path().filename().string())] = total;
    }
    return switches;
}

struct ContextSwitchRecorder::State {
    std::vector<pid_t> processes;
    // Per process and thread: the count when first seen (0 for threads born while recording) and the latest.
    std::vector<std::map<pid_t, std::pair<long, long>>> threads;
    // Guards stopping and samplerThread. The counts need no lock: the constructor touches them
    // before the sampler starts, stop() after joining it.
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    pid_t samplerThread = 0;
    std::thread sampler;

    void sample(bool first) {
        for (std::size_t i = 0; i < processes.size(); ++i) {
            for (const auto& [tid, count] : ProcessUsage::threadContextSwitches(processes[i])) {
                // try_emplace leaves a known thread's first count alone. A thread that appears
                // later with 40 switches counts all 40; one that ends keeps its last sampled
                // count.
                auto [entry, added] = threads[i].try_emplace(tid, first ? count : 0, count);
                if (!added) entry->second.second = count;
            }
        }
    }
};

ContextSwitchRecorder::ContextSwitchRecorder(std::vector<pid_t> processes) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.processes = std::move(processes);
    s.threads.resize(s.processes.size());
    s.sample(true);
    s.sampler = std::thread([&s] {
        constexpr auto kInterval = std::chrono::milliseconds(200);
        std::unique_lock<std::mutex> hold(s.lock);
        s.samplerThread = pid_t(gettid());
        while (!s.wake.wait_for(hold, kInterval, [&s] { return s.stopping; })) s.sample(false);
    });
}

ContextSwitchRecorder::~ContextSwitchRecorder() {
    if (state_->sampler.joinable()) stop();
}

// May be called once: a second join would throw, which is why the destructor tests joinable first.
std::vector<long> ContextSwitchRecorder::stop() {
    State& s = *state_;
    {
        // Setting the flag under the lock keeps it from falling between the sampler's check and
        // its wait, where the notification would be lost.
        std::lock_guard<std::mutex> hold(s.lock);
        s.stopping = true;
    }
    s.wake.notify_one();
    s.sampler.join();
    s.sample(false);
    std::vector<long> totals;
    for (const auto& threads : s.threads) {
        long total = 0;
        for (const auto& [tid, counts] : threads) {
            // When this process is among those recorded, the sampler's own wake-ups would
            // otherwise count as its activity.
            if (tid != s.samplerThread) total += counts.second - counts.first;
        }
        totals.push_back(total);
    }
    return totals;
}

std::vector<pid_t> ProcessUsage::descendantsNamed(pid_t ancestor, const std::string& name) {
    std::map<pid_t, pid_t> parents;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string id = entry.path().filename().string();
        if (id.empty() || !std::all_of(id.begin(), id.end(), ::isdigit)) continue;
        const auto fields = statFields(std::stoi(id));
        if (fields.size() > 1) parents[std::stoi(id)] = std::stoi(fields[1]);
    }
    std::vector<pid_t> found;
    for (const auto& [pid, parent] : parents) {
        bool below = false;
        // Climbs towards the root: with 300 under 200 under ancestor 100, up is 200, then 100,
        // which matches. The climb gives up at pid 1 or at a parent not in the map.
        for (pid_t up = parent; up > 1 && !below; up = parents.count(up) ? parents[up] : 0) below = up == ancestor;
        if (!below) continue;
        std::string comm = slurp("/proc/" + std::to_string(pid) + "/comm");
        // A prefix test, since comm ends in a newline.
        if (comm.rfind(name, 0) == 0) found.push_back(pid);
    }
    return found;
}

}  // namespace orbel::bench
