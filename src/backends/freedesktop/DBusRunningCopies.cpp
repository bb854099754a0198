/*
 * Finds the copy of the application that a relaunch replaces, and lets the caller activate it, end
 * it and start a new one. The constructor asks the session bus which process owns the
 * application's name and records its id and start time. Later calls check that record against
 * /proc before they act, so a process that has ended counts as gone even if its id is in use
 * again. The object must therefore be built before this process takes the name.
 */
#include "backends/freedesktop/DBusRunningCopies.h"

#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

namespace orbel {

namespace {

// The process's state letter and start time (fields 3 and 22 of /proc/<id>/stat); none once it is gone.
struct ProcessStat {
    char state;
    unsigned long long startTime;
};

std::optional<ProcessStat> readStat(long long processId) {
    std::ifstream file("/proc/" + std::to_string(processId) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces and parentheses of its own.
    const auto close = text.rfind(')');
    // A process that is gone leaves the text empty, so this also covers a file that could not be
    // opened.
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    ProcessStat stat{};
    fields >> stat.state;
    std::string skipped;
    // The state was field 3, so this skips the 18 fields from 4 to 21 and leaves the start time
    // next.
    for (int field = 4; field < 22; ++field) fields >> skipped;
    if (!(fields >> stat.startTime)) return std::nullopt;
    return stat;
}

std::optional<long long> busNameOwnerProcess(const char* name) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return std::nullopt;
    // The bus answers with an error when nobody owns the name, which gives no reply and so no
    // process. The call blocks for at most two seconds.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID",
        g_variant_new("(s)", name), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return std::nullopt;
    guint32 processId = 0;
    g_variant_get(reply, "(u)", &processId);
    g_variant_unref(reply);
    return processId;
}

// Follows the rule GApplication uses for its object path: "org.example.my-app" becomes
// "/org/example/my_app". Another path would not reach the running copy.
std::string objectPathFor(std::string identifier) {
    std::replace(identifier.begin(), identifier.end(), '.', '/');
    std::replace(identifier.begin(), identifier.end(), '-', '_');
    return "/" + identifier;
}

std::string ownExecutable() {
    gchar* path = g_file_read_link("/proc/self/exe", nullptr);
    if (!path) return "/proc/self/exe";
    std::string result = path;
    g_free(path);
    return result;
}

}  // namespace

DBusRunningCopies::DBusRunningCopies(int argc, char** argv, MainLoop& mainLoop) : mainLoop_(mainLoop) {
    for (int index = 1; index < argc; ++index) arguments_.emplace_back(argv[index]);
    takesOver_ = std::find(arguments_.begin(), arguments_.end(), kRelaunchArgument) != arguments_.end();
    if (!takesOver_) return;
    const auto owner = busNameOwnerProcess(ORBEL_APPLICATION_ID);
    // Finding this process as owner means there is no earlier copy to replace.
    if (!owner || *owner == getpid()) return;
    if (const auto stat = readStat(*owner)) previousOwner_ = Process{*owner, stat->startTime};
}

std::optional<DBusRunningCopies::Process> DBusRunningCopies::liveProcess(const RunningCopy& copy) const {
    if (!previousOwner_ || previousOwner_->processId != copy.processId) return std::nullopt;
    const auto stat = readStat(copy.processId);
    // A zombie keeps its /proc entry until its parent reaps it, so without the state check a copy
    // that has already exited would still seem to run.
    if (!stat || stat->startTime != previousOwner_->startTime || stat->state == 'Z' || stat->state == 'X') {
        return std::nullopt;
    }
    return previousOwner_;
}

std::vector<RunningCopy> DBusRunningCopies::others() {
    if (!previousOwner_ || !liveProcess(RunningCopy{previousOwner_->processId})) return {};
    return {RunningCopy{previousOwner_->processId}};
}

void DBusRunningCopies::activate(const RunningCopy& copy) {
    if (!liveProcess(copy)) return;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return;
    GVariantBuilder platformData;
    g_variant_builder_init(&platformData, G_VARIANT_TYPE("a{sv}"));
    // Nobody waits for the answer, and a failure goes unnoticed. The call takes over the
    // parameters, and building them ends `platformData`.
    g_dbus_connection_call(bus, ORBEL_APPLICATION_ID, objectPathFor(ORBEL_APPLICATION_ID).c_str(),
                           "org.freedesktop.Application", "Activate", g_variant_new("(a{sv})", &platformData),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    g_object_unref(bus);
}

void DBusRunningCopies::signal(const RunningCopy& copy, int signalNumber) {
    if (liveProcess(copy)) kill(static_cast<pid_t>(copy.processId), signalNumber);
}

void DBusRunningCopies::requestTermination(const RunningCopy& copy) { signal(copy, SIGTERM); }

void DBusRunningCopies::forceTerminate(const RunningCopy& copy) { signal(copy, SIGKILL); }

bool DBusRunningCopies::isTerminated(const RunningCopy& copy) { return !liveProcess(copy); }

// Keeps dispatching the default main context while it waits, so other sources still run and may
// make the wait longer. The timer writes to a local variable, so the loop must not be left before
// it has fired.
void DBusRunningCopies::runLoopFor(double seconds) {
    bool elapsed = false;
    g_timeout_add_once(
        static_cast<guint>(std::max(seconds, 0.0) * 1000.0),
        +[](gpointer flag) { *static_cast<bool*>(flag) = true; }, &elapsed);
    while (!elapsed) g_main_context_iteration(nullptr, TRUE);
}

// The arguments are passed on exactly as given; `kRelaunchArgument` is not added here. The
// completion is posted to the main loop, never called from inside this method, and `started` says
// only that the program could be executed.
void DBusRunningCopies::launchNewCopy(const std::vector<std::string>& arguments,
                                      std::function<void(bool)> completion) {
    const std::string executable = ownExecutable();
    std::vector<gchar*> argv{const_cast<gchar*>(executable.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<gchar*>(argument.c_str()));
    argv.push_back(nullptr);
    const bool started =
        g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr) != FALSE;
    mainLoop_.post([completion = std::move(completion), started] {
        if (completion) completion(started);
    });
}

}  // namespace orbel
