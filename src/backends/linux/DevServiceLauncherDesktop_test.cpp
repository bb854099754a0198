// The launcher with the real application and the real development service on the test desktop: what it starts,
// in which order, what it says, and what it leaves behind once the application has quit.
#include "backends/linux/DevServiceLauncher.h"
#include "backends/testing/LoopbackPages.h"

#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>

namespace orbel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The variable must be set: g_getenv answers null otherwise, and a std::string cannot be made from
// null.
std::string userFolder(const char* variable) { return g_getenv(variable); }

// Writes the file anew, so no address from an earlier test remains. The temporary stream closes at
// the end of its statement, which means the settings are complete on disk before the caller starts
// the application.
void configureServer(const std::string& url) {
    const std::string folder = userFolder("XDG_CONFIG_HOME") + "/orbel";
    g_mkdir_with_parents(folder.c_str(), 0700);
    std::ofstream(folder + "/settings.ini") << "[orbel]\norbel.serverBaseURL=" << url
                                            << "\norbel.onboardingCompleted=true\n";
}

constexpr const char* kTrayWatcher = "org.kde.StatusNotifierWatcher";

// Calls a method of the bus daemon itself and answers whether a reply came, whatever the reply
// says. The call takes over the floating reference of a fresh g_variant_new, so callers do not
// release the arguments.
bool callBus(GDBusConnection* bus, const char* method, GVariant* arguments) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, arguments, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    return reply != nullptr;
}

// The SilentPort is destroyed on return; the caller gets only a number and keeps nothing open on
// it.
int freePort() {
    const orbel::testing::SilentPort taken(false);
    return taken.port();
}

// What one launch leaves for the checks; status stays -1 until the launcher's run has returned.
struct Launch {
    int status = -1;
    std::string said;
    // For each copy of the application, as it came to own its name: whether the service answered.
    std::vector<bool> serviceAnsweredAsCopiesAppeared;
};

// Starts the application program a second time with --action and does not wait for it. Without
// G_SPAWN_DO_NOT_REAP_CHILD the caller has no child to reap.
void runAction(const char* action) {
    const gchar* command[] = {ORBEL_APPLICATION_PROGRAM, "--action", action, nullptr};
    g_spawn_async(nullptr, const_cast<gchar**>(command), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                  nullptr);
}

// Runs the launcher, relaunches the application `relaunches` times from the tray's command, each time once the
// copy owns its name, and then quits it, as a user choosing Quit would.
Launch launchAndQuit(DevServiceLauncher& launcher, int servicePort, int relaunches = 0) {
    // Handed to the name callback as its data. It lives in this function's frame, so the watch is
    // removed before the function returns.
    struct Observer {
        Launch launch;
        int port;
        int relaunches;
        std::string owner;
    } observer{{}, servicePort, relaunches, {}};
    // No loop is run here: the callback fires inside launcher.run, whose main loop serves the same
    // default context. That is how the test can act while run is blocking.
    const guint watcher = g_bus_watch_name(
        G_BUS_TYPE_SESSION, ORBEL_APPLICATION_ID, G_BUS_NAME_WATCHER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
            auto* o = static_cast<Observer*>(data);
            // Each bus connection has its own unique name, so another owner means another copy. A
            // repeated report of the same owner is not counted twice.
            if (o->owner == owner) return;
            o->owner = owner;
            auto& answered = o->launch.serviceAnsweredAsCopiesAppeared;
            answered.push_back(DevServiceLauncher::answers(o->port));
            // With relaunches = 2 the first and second copies are told to relaunch (1 <= 2, 2 <=
            // 2) and the third to quit (3 > 2), which leaves three entries in the list.
            runAction(int(answered.size()) <= o->relaunches ? "relaunch" : "quit");
        },
        nullptr, &observer, nullptr);
    ::testing::internal::CaptureStdout();
    // The capture works on the file descriptor, so it holds what child processes write to an
    // inherited standard output as well as the launcher's own messages.
    observer.launch.status = launcher.run({});
    observer.launch.said = ::testing::internal::GetCapturedStdout();
    g_bus_unwatch_name(watcher);
    // A copy the launcher lost sight of is ended here, so that the next test starts alone.
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    // Asks for the quit once and then polls every 50 ms until the name has no owner or 20 seconds
    // have passed. A call that fails leaves owned false and ends the wait too.
    for (bool asked = false; g_get_monotonic_time() < deadline;) {
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", ORBEL_APPLICATION_ID), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            nullptr);
        g_object_unref(bus);
        gboolean owned = FALSE;
        if (reply) g_variant_get(reply, "(b)", &owned);
        if (reply) g_variant_unref(reply);
        if (!owned) break;
        if (!asked) runAction("quit");
        asked = true;
        g_usleep(50'000);
    }
    return observer.launch;
}

// Stops right after NAME so that a test can add the rest of the sentence; the path is the one
// given to the launcher, which prints it back.
const std::string kNoTray = std::string("Orbel Zizeriv is running: no tray host runs on this desktop, so there is no "
                                        "tray icon; the island hangs from the top centre of the screen and the "
                                        "commands run with: ") + ORBEL_APPLICATION_PROGRAM + " --action NAME";

TEST(DevServiceLauncherDesktop, StartsTheServiceBeforeTheApplicationAndStopsItOnceTheApplicationHasQuit) {
    const int port = freePort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    const std::string data = userFolder("XDG_DATA_HOME") + "/launched-service";
    configureServer(url);
    // The same url is passed as the service's address and as the configured server, since
    // developmentPort accepts only an exact match.
    DevServiceLauncher launcher({ORBEL_APPLICATION_PROGRAM, ORBEL_DEVSERVICE_PROGRAM}, {url, data}, url);

    const Launch launch = launchAndQuit(launcher, port);

    EXPECT_EQ(launch.status, 0);
    // One entry means that one copy appeared, and true that the service already accepted
    // connections by then.
    EXPECT_EQ(launch.serviceAnsweredAsCopiesAppeared, std::vector<bool>{true});
    EXPECT_FALSE(DevServiceLauncher::answers(port)) << "the service outlived the application";
    EXPECT_TRUE(g_file_test(data.c_str(), G_FILE_TEST_IS_DIR)) << "the service kept its data elsewhere";
    EXPECT_THAT(launch.said,
                HasSubstr("The development service is running at " + url + " (data and log in " + data + ").\n"));
    gchar* log = nullptr;
    ASSERT_TRUE(g_file_get_contents((data + "/" + DevServiceLauncher::kServiceLogName).c_str(), &log, nullptr, nullptr));
    EXPECT_THAT(log, HasSubstr("orbel-devservice listening on " + url)) << "what the service says goes to its log";
    // A request line in the captured text would mean that the service had inherited the launcher's
    // output instead of writing to its log.
    EXPECT_THAT(launch.said, Not(HasSubstr("GET /")));
    g_free(log);
    EXPECT_THAT(launch.said, HasSubstr(kNoTray + " (see the README). Hold Alt and circle anything. Ctrl+C here "
                                                 "quits it too.\n"));
    // Both texts were found by the checks above, so comparing their positions shows that the
    // service was announced first.
    EXPECT_LT(launch.said.find("The development service"), launch.said.find("Orbel Zizeriv is running"));
}

// The copy being replaced ends before its successor owns the name: the service must be there for the successor.
TEST(DevServiceLauncherDesktop, KeepsTheServiceThroughRelaunchesAndStopsItWhenTheLastCopyQuits) {
    const int port = freePort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    configureServer(url);
    DevServiceLauncher launcher({ORBEL_APPLICATION_PROGRAM, ORBEL_DEVSERVICE_PROGRAM},
                                {url, userFolder("XDG_DATA_HOME") + "/relaunched-service"}, url);

    // Two relaunches make three copies, and only the last is told to quit.
    const Launch launch = launchAndQuit(launcher, port, 2);

    EXPECT_EQ(launch.serviceAnsweredAsCopiesAppeared, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(launch.status, 0);
    EXPECT_FALSE(DevServiceLauncher::answers(port)) << "the service outlived the last copy";
}

TEST(DevServiceLauncherDesktop, LeavesAServerThatAlreadyAnswersAloneAndPointsAtTheTray) {
    const orbel::testing::LoopbackPages server;
    configureServer(server.origin());
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    // Owning the name is enough to pass for a panel, because the launcher asks only whether the
    // name has an owner. The test process holds it through its shared session connection.
    ASSERT_TRUE(callBus(bus, "RequestName", g_variant_new("(su)", kTrayWatcher, 4))) << "a panel's tray watcher";
    // The addresses match, so only the answer on the port keeps the launcher from starting a
    // service; the path names no program that could be started.
    DevServiceLauncher launcher({ORBEL_APPLICATION_PROGRAM, "/nonexistent/orbel-devservice"},
                                {server.origin(), userFolder("XDG_DATA_HOME") + "/unused"}, server.origin());

    const Launch launch = launchAndQuit(launcher, server.port());

    // Released explicitly, since dropping one reference to the shared connection need not close
    // it, and a name still owned would make later launches in this process announce a tray.
    callBus(bus, "ReleaseName", g_variant_new("(s)", kTrayWatcher));
    g_object_unref(bus);
    EXPECT_EQ(launch.status, 0);
    EXPECT_TRUE(DevServiceLauncher::answers(server.port()));
    EXPECT_THAT(launch.said, Not(HasSubstr("The development service")));
    EXPECT_THAT(launch.said, HasSubstr("Orbel Zizeriv is running: its glyph is in the panel's tray (the status area); "
                                       "its menu has every command and Quit. Hold Alt"));
}

// A second start only brings the running copy forward and ends at once: it says so, and offers no Ctrl+C.
TEST(DevServiceLauncherDesktop, ASecondStartSaysTheApplicationWasAlreadyRunning) {
    const orbel::testing::LoopbackPages server;
    configureServer(server.origin());
    const gchar* first[] = {ORBEL_APPLICATION_PROGRAM, nullptr};
    GPid running = 0;
    // This copy is started outside the launcher, and its exit is kept for the waitpid at the end
    // of the test.
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<gchar**>(first), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                              nullptr, &running, nullptr));
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    // A failed call counts as not owned, so the loop below simply keeps waiting.
    const auto owned = [bus] {
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", ORBEL_APPLICATION_ID), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            nullptr);
        gboolean has = FALSE;
        if (reply) g_variant_get(reply, "(b)", &has);
        if (reply) g_variant_unref(reply);
        return has != FALSE;
    };
    // The launcher may start only once the first copy owns the name: it looks at the owner before
    // spawning its own copy, and a start too early would be announced as a plain run.
    const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (!owned() && g_get_monotonic_time() < deadline) g_usleep(20'000);
    ASSERT_TRUE(owned()) << "the first copy never took its name";

    DevServiceLauncher launcher({ORBEL_APPLICATION_PROGRAM, "/nonexistent/orbel-devservice"},
                                {server.origin(), userFolder("XDG_DATA_HOME") + "/unused"}, server.origin());
    ::testing::internal::CaptureStdout();
    // Returns although the name is still owned: no service was started, so the exit of the
    // launcher's own copy is enough to end its loop.
    launcher.run({});
    const std::string said = ::testing::internal::GetCapturedStdout();

    const gchar* quit[] = {ORBEL_APPLICATION_PROGRAM, "--action", "quit", nullptr};
    g_spawn_sync(nullptr, const_cast<gchar**>(quit), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr);
    int status = 0;
    // Waits until the first copy has really ended, so that it neither stays behind as a zombie nor
    // holds the name any longer.
    waitpid(running, &status, 0);
    g_object_unref(bus);
    EXPECT_THAT(said, HasSubstr(std::string("Orbel Zizeriv was already running and has been brought forward. Quit it "
                                            "from its tray menu or with: ") +
                                ORBEL_APPLICATION_PROGRAM + " --action quit\n"));
    EXPECT_THAT(said, Not(HasSubstr("Ctrl+C")));
}

}  // namespace
}  // namespace orbel
