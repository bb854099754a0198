/*
 * Runs the application, first starting a local development service when the configured address
 * calls for one and nothing answers on its port. run decides, startService spawns the service and
 * polls until it answers, and runApplication spawns the application and waits in a GLib main loop
 * fed by child exits, the session bus name and signals. Those callbacks share one Watch on
 * runApplication's stack. The service's process id is handed from step to step; when there is
 * none, no relaunched copy is adopted and no service is stopped.
 */
#include "backends/linux/DevServiceLauncher.h"

#include <X11/Xlib.h>
#include <gio/gio.h>
#include <glib-unix.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orbel {

namespace {

// The longest wait for the service to answer; after it startService ends the process it spawned.
constexpr double kServiceStartSeconds = 10;

// The pointers refer to the caller's strings, so program and arguments must outlive the returned
// vector and stay unchanged while it is used. The closing null is what execv and GLib's spawn take
// as the end of the list.
std::vector<char*> argvOf(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// `output`, when open, takes the program's standard output and error.
std::optional<int> spawn(const std::string& program, const std::vector<std::string>& arguments, int output = -1) {
    std::vector<char*> argv = argvOf(program, arguments);
    GPid pid = 0;
    GError* error = nullptr;
    // G_SPAWN_DO_NOT_REAP_CHILD keeps the ended child's status for waitpid or g_child_watch_add,
    // so collecting it is up to the caller. With output at -1 the child inherits the launcher's
    // own output and error. The program is taken as a path, not searched for in PATH.
    if (!g_spawn_async_with_fds(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, -1,
                                output, output, &error)) {
        g_printerr("orbel-launch: %s\n", error->message);
        g_error_free(error);
        return std::nullopt;
    }
    return pid;
}

// Follows the shell's convention: a normal exit passes its code through, and an end by signal
// gives 128 plus the signal's number, so SIGTERM (15) becomes 143.
int exitStatus(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    return 128 + (WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0);
}

// Asking for help or the version starts nothing.
bool onlyAsksAboutTheProgram(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "-v" || argument == "--version" || argument.starts_with("--help")) {
            return true;
        }
    }
    return false;
}

// A variable set to the empty string counts as not set.
bool isSet(const char* variable) {
    const char* value = g_getenv(variable);
    return value && *value;
}

// A missing session bus and a failed call both answer false, the same as a name without an owner.
bool sessionBusNameHasOwner(const char* name) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return owned;
}

bool statusNotifierHostRuns() { return sessionBusNameHasOwner("org.kde.StatusNotifierWatcher"); }

// A panel that embeds old-style tray icons, where the item falls back to one.
bool xembedTrayRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // The tray selection is per screen: on screen 0 its name is _NET_SYSTEM_TRAY_S0.
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    const bool owned = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
    XCloseDisplay(display);
    return owned;
}

// adoptedCopy compares paths as text, and /proc/PID/exe names the file with its symbolic links
// resolved, so the configured path has to be resolved as well. A path that cannot be resolved
// comes back unchanged.
std::string canonicalPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// Empty when the process has ended meanwhile or its link cannot be read, which then matches no
// real path.
std::string executableOf(int pid) {
    gchar* path = g_file_read_link(("/proc/" + std::to_string(pid) + "/exe").c_str(), nullptr);
    if (!path) return {};
    std::string result = path;
    g_free(path);
    return result;
}

// The two fields of /proc/PID/stat needed here: the state letter, where Z marks an ended child not
// yet reaped, and the parent's process id.
struct ProcessStatus {
    char state = 0;
    int parent = 0;
};

// None when the process is gone or the text cannot be read as expected. From "42 (a) b) S 7" the
// search from the end finds the second closing parenthesis, which leaves state S and parent 7.
std::optional<ProcessStatus> statusOf(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces and parentheses of its own.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    ProcessStatus status;
    if (!(fields >> status.state >> status.parent)) return std::nullopt;
    return status;
}

// A copy of `executable` among this process's children other than `except`, reaping on the way the children that
// have ended: processes left behind by an ended copy are handed to this one, which is their reaper.
std::optional<int> adoptedCopy(const std::string& executable, int except) {
    // The first match is kept, but the scan goes on to the end so that ended children listed later
    // are still reaped.
    std::optional<int> copy;
    GDir* proc = g_dir_open("/proc", 0, nullptr);
    if (!proc) return std::nullopt;
    while (const gchar* name = g_dir_read_name(proc)) {
        // atoi gives 0 for entries that do not start with a number, such as self or meminfo, and
        // the check below drops them.
        const int pid = std::atoi(name);
        // The excepted child is not reaped even when it has ended: its process id then stays
        // reserved until the caller's own kill and waitpid.
        if (pid <= 0 || pid == except) continue;
        const auto status = statusOf(pid);
        if (!status || status->parent != getpid()) continue;
        if (status->state == 'Z') {
            waitpid(pid, nullptr, WNOHANG);
        } else if (!copy && executableOf(pid) == executable) {
            copy = pid;
        }
    }
    g_dir_close(proc);
    return copy;
}

}  // namespace

DevServiceLauncher::DevServiceLauncher(Programs programs, Service service, std::string configuredServer)
    : programs_(std::move(programs)), service_(std::move(service)), configuredServer_(std::move(configuredServer)) {}

std::optional<int> DevServiceLauncher::developmentPort(const std::string& configured, const std::string& development) {
    // Compared as text, so a trailing slash on one side alone is already a difference and answers
    // none.
    if (configured != development) return std::nullopt;
    GUri* uri = g_uri_parse(configured.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return std::nullopt;
    const std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    // g_uri_get_port answers -1 when the address names no port, which the check below turns into
    // none.
    const int port = g_uri_get_port(uri);
    g_uri_unref(uri);
    // The service listens on loopback alone; another host is never ours to start.
    if (host != "127.0.0.1" || port <= 0) return std::nullopt;
    return port;
}

// An accepted TCP connection is enough. No request is sent, so whichever program listens on the
// port counts as an answer.
bool DevServiceLauncher::answers(int port) {
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_timeout(client, 2);
    GSocketConnection* connection =
        g_socket_client_connect_to_host(client, "127.0.0.1", static_cast<guint16>(port), nullptr, nullptr);
    const bool answered = connection != nullptr;
    if (connection) g_object_unref(connection);
    g_object_unref(client);
    return answered;
}

int DevServiceLauncher::run(const std::vector<std::string>& arguments) {
    if (onlyAsksAboutTheProgram(arguments)) {
        std::vector<char*> argv = argvOf(programs_.application, arguments);
        // execv returns only on failure. On success the application takes the launcher's place and
        // its exit status goes straight to whoever started the launcher. This comes before the
        // display check, so help and version work without a display.
        execv(programs_.application.c_str(), argv.data());
        g_printerr("orbel-launch: cannot start %s\n", programs_.application.c_str());
        return 127;
    }
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        g_printerr("No display: Orbel Zizeriv needs an X11 or Wayland session (neither DISPLAY nor WAYLAND_DISPLAY "
                   "is set).\n");
        return 1;
    }
    std::optional<int> service;
    const std::optional<int> port = developmentPort(configuredServer_, service_.address);
    // A server that answers already is left alone, and since service stays empty it is not stopped
    // later either. When the start fails, the application is still run, only without a service.
    if (port && !answers(*port)) {
        service = startService(*port);
        if (service) {
            g_print("The development service is running at %s (data and log in %s).\n", service_.address.c_str(),
                    service_.dataDir.c_str());
        }
    }
    return runApplication(arguments, service);
}

// The application loads its page at once, so the service must be listening before it starts.
std::optional<int> DevServiceLauncher::startService(int port) {
    // A line per request would bury what the launcher says; the log stays beside the data.
    g_mkdir_with_parents(service_.dataDir.c_str(), 0700);
    const std::string logPath = service_.dataDir + "/" + kServiceLogName;
    // If the log cannot be opened, log is -1 and spawn lets the service write to the launcher's
    // own output instead. The child gets its own duplicate of the descriptor, so this one can be
    // closed right after the spawn.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const std::optional<int> pid =
        spawn(programs_.devService, {"--port", std::to_string(port), "--data-dir", service_.dataDir}, log);
    if (log >= 0) close(log);
    if (!pid) return std::nullopt;
    // 10 seconds make 10,000,000 microseconds. The monotonic clock keeps a change of the system
    // time from shortening or stretching the wait.
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(kServiceStartSeconds * G_USEC_PER_SEC);
    while (g_get_monotonic_time() < deadline) {
        if (answers(port)) return pid;
        int status = 0;
        // A service that ends early is reaped here and reported at once instead of using up the
        // deadline, and no process id is returned for it.
        if (waitpid(*pid, &status, WNOHANG) == *pid) {
            g_printerr("orbel-launch: the development service did not start (its log: %s)\n", logPath.c_str());
            return std::nullopt;
        }
        g_usleep(50'000);
    }
    kill(*pid, SIGTERM);
    waitpid(*pid, nullptr, 0);
    g_printerr("orbel-launch: the development service did not answer\n");
    return std::nullopt;
}

void DevServiceLauncher::announceRunning(bool alreadyRunning) const {
    if (alreadyRunning) {
        // This start only brought the running copy forward and ends at once: Ctrl+C here would quit nothing.
        g_print("Orbel Zizeriv was already running and has been brought forward. Quit it from its tray menu or "
                "with: %s --action quit\n",
                programs_.application.c_str());
        return;
    }
    // The X11 tray is asked only when no status notifier host was found. As + binds tighter than
    // ?:, the program's path and the --action hint belong to the second text alone.
    const std::string where =
        statusNotifierHostRuns() || xembedTrayRuns()
            ? "its glyph is in the panel's tray (the status area); its menu has every command and Quit"
            : "no tray host runs on this desktop, so there is no tray icon; the island hangs from the top centre of "
              "the screen and the commands run with: " + programs_.application + " --action NAME (see the README)";
    g_print("Orbel Zizeriv is running: %s. Hold Alt and circle anything. Ctrl+C here quits it too.\n", where.c_str());
}

// Follows the application from copy to copy until the loop may end, then stops the service and
// answers the exit status of the copy followed last.
int DevServiceLauncher::runApplication(const std::vector<std::string>& arguments, std::optional<int> servicePid) {
    struct Watch {
        const DevServiceLauncher* launcher;
        std::optional<int> service;
        std::string executable;
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        int copy = 0;  // the copy of the application that runs now
        bool applicationExited = false;
        bool nameOwned = false;
        bool announced = false;
        // Asked before the application is spawned: afterwards the new copy may own the name
        // itself, and the two cases could not be told apart.
        bool alreadyRunning = sessionBusNameHasOwner(ORBEL_APPLICATION_ID);
        int status = 0;
        // A relaunched copy (ours by adoption, or one started elsewhere that owns the name) keeps the service.
        void maybeFinish() {
            // Called from both the exit and the vanished name, as either may come last. Without a
            // service the exit alone ends the loop; with one, the loop also waits until the name
            // has no owner.
            if (applicationExited && !(service && nameOwned)) g_main_loop_quit(loop);
        }
        void follow(int pid) {
            // The signal callback reads copy, so after an adoption Ctrl+C reaches the newcomer and
            // not the process it replaced.
            copy = pid;
            // A child watch fires once, so each adopted copy needs a watch of its own, which the
            // callback adds by calling follow again.
            g_child_watch_add(pid, +[](GPid, gint waitStatus, gpointer data) {
                auto* w = static_cast<Watch*>(data);
                w->status = waitStatus;
                const std::optional<int> next = w->service ? adoptedCopy(w->executable, *w->service) : std::nullopt;
                if (next) return w->follow(*next);
                w->applicationExited = true;
                w->maybeFinish();
            }, this);
        }
    } watch{this, servicePid, canonicalPath(programs_.application)};

    const auto stopService = [&] {
        if (!servicePid) return;
        kill(*servicePid, SIGTERM);
        // Waits for the service to end, so it is gone by the time run returns.
        waitpid(*servicePid, nullptr, 0);
    };
    // The relaunched copy is started by the one it replaces, which ends at once: as the reaper of what its children
    // leave, the launcher sees the newcomer and keeps the service for it.
    if (servicePid) prctl(PR_SET_CHILD_SUBREAPER, 1);
    const std::optional<int> application = spawn(programs_.application, arguments);
    if (!application) {
        stopService();
        g_main_loop_unref(watch.loop);
        return 127;
    }
    watch.follow(*application);
    // The handlers run from the main loop, not inside this call. The second one is also called at
    // the start if nobody owns the name yet; while the application still runs, maybeFinish then
    // does nothing.
    const guint watcher = g_bus_watch_name(
        G_BUS_TYPE_SESSION, ORBEL_APPLICATION_ID, G_BUS_NAME_WATCHER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
            auto* w = static_cast<Watch*>(data);
            w->nameOwned = true;
            // The name appears again with each relaunched copy, but the message is printed only
            // for the first.
            if (!w->announced) w->launcher->announceRunning(w->alreadyRunning);
            w->announced = true;
        },
        +[](GDBusConnection*, const gchar*, gpointer data) {
            auto* w = static_cast<Watch*>(data);
            w->nameOwned = false;
            w->maybeFinish();
        },
        &watch, nullptr);
    // Ending the launcher ends the copy that runs, which then lets the service go.
    const auto forward = +[](gpointer data) -> gboolean {
        kill(static_cast<Watch*>(data)->copy, SIGTERM);
        // Keeps the source installed, so a second Ctrl+C is passed on as well.
        return G_SOURCE_CONTINUE;
    };
    // GLib runs forward from the main loop and not inside a signal handler, so it can read the
    // Watch like the other callbacks do.
    const guint interrupt = g_unix_signal_add(SIGINT, forward, &watch);
    const guint terminate = g_unix_signal_add(SIGTERM, forward, &watch);

    g_main_loop_run(watch.loop);

    // The two signal sources and the name watch hold a pointer to the local watch, so they are
    // removed before it goes out of scope.
    g_source_remove(interrupt);
    g_source_remove(terminate);
    g_bus_unwatch_name(watcher);
    g_main_loop_unref(watch.loop);
    stopService();
    return exitStatus(watch.status);
}

}  // namespace orbel
