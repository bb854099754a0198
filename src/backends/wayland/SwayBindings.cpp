#include "backends/wayland/SwayBindings.h"

#include <glib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace orbel {

namespace {

// One record per sway instance: its socket's name tells them apart.
std::string recordPathFor(const char* socketPath) {
    gchar* base = g_path_get_basename(socketPath ? socketPath : "sway");
    gchar* path = g_build_filename(g_get_user_runtime_dir(), "orbel", (std::string(base) + ".bindings").c_str(), nullptr);
    std::string result = path;
    g_free(base);
    g_free(path);
    return result;
}

struct Record {
    long owner = 0;
    std::vector<std::string> bindings;
};

// The first line is the owner's process id, then one binding a line.
Record readRecord(const std::string& path) {
    Record record;
    std::ifstream in(path);
    std::string line;
    if (std::getline(in, line)) record.owner = std::strtol(line.c_str(), nullptr, 10);
    while (std::getline(in, line)) {
        if (!line.empty()) record.bindings.push_back(line);
    }
    return record;
}

std::string unbind(const std::string& binding) { return "unbindsym " + binding; }

}  // namespace

SwayBindings::SwayBindings(SwayIpc& ipc) : ipc_(ipc), recordPath_(recordPathFor(g_getenv("SWAYSOCK"))) {
    // A copy that crashed, or one that is handing over to us and about to quit: what it bound goes.
    const Record left = readRecord(recordPath_);
    if (left.owner != long(getpid())) {
        for (const std::string& binding : left.bindings) ipc_.run(unbind(binding));
        std::remove(recordPath_.c_str());
    }
    ipc_.subscribeToBindings([this](const nlohmann::json& event) { onBinding(event); });
}

SwayBindings::~SwayBindings() {
    while (!bound_.empty()) remove(bound_.begin()->first);
}

bool SwayBindings::add(const std::string& binding, const std::string& name, std::function<void()> handler) {
    remove(name);
    if (!ipc_.run("bindsym " + binding + " " + commandFor(name))) return false;
    bound_[name] = {binding, std::move(handler)};
    record();
    return true;
}

// Once a newer copy has bound the same keys, they are its own: this copy only forgets them.
void SwayBindings::remove(const std::string& name) {
    const auto found = bound_.find(name);
    if (found == bound_.end()) return;
    const bool ours = recordIsOurs();
    if (ours) ipc_.run(unbind(found->second.binding));
    bound_.erase(found);
    if (ours) record();
}

void SwayBindings::onBinding(const nlohmann::json& event) {
    const std::string command = event.value("/binding/command"_json_pointer, std::string());
    for (const auto& [name, entry] : bound_) {
        if (command != commandFor(name)) continue;
        const auto handler = entry.handler;
        handler();
        return;
    }
}

// Written whole and renamed into place: a reader never sees half a record. Nothing bound, nothing written down.
void SwayBindings::record() const {
    if (bound_.empty()) {
        std::remove(recordPath_.c_str());
        return;
    }
    gchar* folder = g_path_get_dirname(recordPath_.c_str());
    g_mkdir_with_parents(folder, 0700);
    g_free(folder);
    std::ostringstream text;
    text << getpid() << '\n';
    for (const auto& [name, entry] : bound_) text << entry.binding << '\n';
    const std::string contents = text.str();
    g_file_set_contents(recordPath_.c_str(), contents.c_str(), gssize(contents.size()), nullptr);
}

// A newer copy that took over writes itself down before it binds the same keys: leave them to it.
bool SwayBindings::recordIsOurs() const { return readRecord(recordPath_).owner == long(getpid()); }

}  // namespace orbel
