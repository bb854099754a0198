#include "ProcessUsage.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace orbel::bench {

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of /proc/PID/stat after the command name, which may itself hold spaces and parentheses.
std::vector<std::string> statFields(pid_t pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream rest(stat.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;  // fields[0] is the state (field 3 of the man page)
}

}  // namespace

double ProcessUsage::cpuSeconds(pid_t pid) {
    const auto fields = statFields(pid);
    if (fields.size() < 13) return 0;
    return double(std::stoll(fields[11]) + std::stoll(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

double ProcessUsage::pssBytes(pid_t pid) {
    std::istringstream rollup(slurp("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    for (std::string line; std::getline(rollup, line);) {
        if (line.rfind("Pss:", 0) == 0) return std::stod(line.substr(4)) * 1024;
    }
    return 0;
}

long ProcessUsage::contextSwitches(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::istringstream status(slurp(task.path().string() + "/status"));
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos) total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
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
        for (pid_t up = parent; up > 1 && !below; up = parents.count(up) ? parents[up] : 0) below = up == ancestor;
        if (!below) continue;
        std::string comm = slurp("/proc/" + std::to_string(pid) + "/comm");
        if (comm.rfind(name, 0) == 0) found.push_back(pid);
    }
    return found;
}

}  // namespace orbel::bench
