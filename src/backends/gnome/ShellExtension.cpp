/*
 * Speaks to the shell extension over the session bus: method calls go out, and signals come back
 * through signalArrived() to the on... callbacks. answers_ tells whether an extension of exactly
 * our version is there; checkVersion() and the bus name watch keep it current and report changes
 * through onAnswersChanged. Calls whose result is needed at once block for at most a timeout, the
 * rest are sent without waiting. Without a bus connection the object still exists, and each method
 * that would use the bus returns early.
 */
#include "backends/gnome/ShellExtension.h"

#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace orbel {

namespace {

// With nobody owning the name, a call fails instead of making the bus try to start a service.
constexpr auto kNoAutoStart = G_DBUS_CALL_FLAGS_NO_AUTO_START;
constexpr int kPipeBytes = 1 << 20;  // what Linux grants an unprivileged process by default

}  // namespace

ShellExtension::ShellExtension() : connection_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    if (!connection_) return;
    // The null signal name subscribes to all signals of the interface; signalArrived() tells them
    // apart by name.
    subscription_ = g_dbus_connection_signal_subscribe(connection_, kBusName, kInterface, nullptr, kObjectPath,
                                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &signalArrived, this,
                                                       nullptr);
    // Whether it is there now is asked once, briefly, so that the first reading is true; then the bus tells.
    checkVersion();
    // The watch also reports a name that is already owned once the main loop runs, so
    // checkVersion() is repeated then; an unchanged answer notifies nobody.
    watch_ = g_bus_watch_name_on_connection(
        connection_, kBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        +[](GDBusConnection*, const char*, const char*, gpointer self) {
            static_cast<ShellExtension*>(self)->checkVersion();
        },
        +[](GDBusConnection*, const char*, gpointer data) {
            auto* self = static_cast<ShellExtension*>(data);
            if (!self->answers_) return;
            self->answers_ = false;
            if (self->onAnswersChanged) self->onAnswersChanged();
        },
        this, nullptr);
}

ShellExtension::~ShellExtension() {
    // Ends the calls still under way. A pending screenshot then closes its pipes without calling
    // `done`, whose owner may be gone.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    if (!connection_) return;
    g_bus_unwatch_name(watch_);
    g_dbus_connection_signal_unsubscribe(connection_, subscription_);
    g_object_unref(connection_);
}

// Blocks the calling thread for up to kCallTimeoutMs. No reply, a value of another type and any
// other version number all count as not answering.
void ShellExtension::checkVersion() {
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, kBusName, kObjectPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kInterface, "Version"), G_VARIANT_TYPE("(v)"), kNoAutoStart, kCallTimeoutMs, nullptr,
        nullptr);
    bool answers = false;
    if (reply) {
        GVariant* version = nullptr;
        g_variant_get(reply, "(v)", &version);
        answers = g_variant_is_of_type(version, G_VARIANT_TYPE_UINT32) && g_variant_get_uint32(version) == kVersion;
        g_variant_unref(version);
        g_variant_unref(reply);
    }
    // Listeners hear of changes only. The constructor's own check runs before anyone can set
    // onAnswersChanged, so a new listener has to read the present state itself.
    if (answers == answers_) return;
    answers_ = answers;
    if (onAnswersChanged) onAnswersChanged();
}

// Our own version answering outweighs the shell's number. Otherwise 3.0 gives failed, 2.0 falls
// through to disabled, and no number at all means not installed.
ShellExtensionState ShellExtension::stateFor(bool answers, std::optional<double> shellState) {
    if (answers) return ShellExtensionState::running;
    if (!shellState) return ShellExtensionState::notInstalled;
    // The shell's numbers for an extension's state, the same in GNOME 43 and 45+.
    switch (int(*shellState)) {
    case 1: return ShellExtensionState::olderRunning;  // enabled, yet no answer of our version
    case 3: return ShellExtensionState::failed;
    case 4: return ShellExtensionState::outOfDate;
    case 99: return ShellExtensionState::notInstalled;
    default: return ShellExtensionState::disabled;
    }
}

// Asks the shell afresh on each call unless the extension answers, so it can block for up to
// kCallTimeoutMs.
ShellExtensionState ShellExtension::shellState() const {
    if (answers_) return ShellExtensionState::running;
    if (!connection_) return ShellExtensionState::disabled;
    GVariant* reply = g_dbus_connection_call_sync(connection_, "org.gnome.Shell", "/org/gnome/Shell",
                                                  "org.gnome.Shell.Extensions", "GetExtensionInfo",
                                                  g_variant_new("(s)", kUuid), G_VARIANT_TYPE("(a{sv})"),
                                                  kNoAutoStart, kCallTimeoutMs, nullptr, nullptr);
    // A shell that cannot say leaves the usual advice: enable it.
    if (!reply) return ShellExtensionState::disabled;
    GVariant* info = g_variant_get_child_value(reply, 0);
    double state = 0;
    // The lookup succeeds only for a "state" stored as a double; a reply without one reads as not
    // installed.
    const bool known = g_variant_lookup(info, "state", "d", &state);
    g_variant_unref(info);
    g_variant_unref(reply);
    return stateFor(false, known ? std::optional<double>(state) : std::nullopt);
}

// Sends and forgets: there is no callback, so a failure goes unnoticed by the caller. It takes
// over the floating `parameters`, as the bus call does.
void ShellExtension::call(const char* method, GVariant* parameters) {
    if (!connection_) {
        // Nothing else would free the floating value here: sinking it makes the reference ours,
        // and the unref then drops it.
        if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
        return;
    }
    g_dbus_connection_call(connection_, kBusName, kObjectPath, kInterface, method, parameters, nullptr, kNoAutoStart,
                           kCallTimeoutMs, cancellable_, nullptr, nullptr);
}

void ShellExtension::setCircling(bool enabled) { call("SetCircling", g_variant_new("(b)", enabled)); }

// The window is named by its title. Coordinates lose their fraction toward zero, so 12.9 is sent
// as 12.
void ShellExtension::place(const char* title, Point desktopOrigin, bool above) {
    call("Place", g_variant_new("(siib)", title, int(desktopOrigin.x), int(desktopOrigin.y), above));
}

void ShellExtension::activate(const char* title) { call("Activate", g_variant_new("(s)", title)); }

// Waits for the reply because the caller needs the id, which later arrives with HotKeyPressed and
// is what unbindHotKey() takes. Checking answers_ first avoids a blocking call to an extension
// that is not there.
std::optional<std::uint32_t> ShellExtension::bindHotKey(const std::string& accelerator) {
    if (!connection_ || !answers_) return std::nullopt;
    GVariant* reply = g_dbus_connection_call_sync(connection_, kBusName, kObjectPath, kInterface, "BindHotKey",
                                                  g_variant_new("(s)", accelerator.c_str()), G_VARIANT_TYPE("(u)"),
                                                  kNoAutoStart, kCallTimeoutMs, nullptr, nullptr);
    if (!reply) return std::nullopt;
    std::uint32_t id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    // An id of 0 stands for a binding that was not made.
    if (id == 0) return std::nullopt;
    return id;
}

void ShellExtension::unbindHotKey(std::uint32_t id) { call("UnbindHotKey", g_variant_new("(u)", id)); }

// `done` gets either the pipes' read ends or an error message. It is called before this returns
// when there is no bus, and from the main loop otherwise. Read ends handed to `done` belong to its
// receiver, which must close them; Request does not close them by itself.
void ShellExtension::screenshot(const Rect& desktopRegion, int stripes, std::function<void(Picture)> done) {
    struct Request {
        std::function<void(Picture)> done;
        std::vector<int> readEnds;
    };
    if (!connection_) {
        done(std::string("The session bus cannot be reached."));
        return;
    }
    auto request = std::make_unique<Request>(Request{std::move(done), {}});
    // The list owns the write ends from here and lets them go with the sent call: each pipe ends when the shell
    // closes its copy.
    GUnixFDList* fds = g_unix_fd_list_new();
    GVariantBuilder handles;
    g_variant_builder_init(&handles, G_VARIANT_TYPE("ah"));
    for (int i = 0; i < stripes; ++i) {
        int pipe[2];
        // Pipes opened so far are still used, so `done` may get fewer read ends than `stripes`; go
        // by the size of the list.
        if (!g_unix_open_pipe(pipe, FD_CLOEXEC, nullptr)) break;
        // Room for a whole stripe as a rule, so that the shell's threads write it out without waiting for our main
        // loop to read; a smaller pipe only makes them wait.
        fcntl(pipe[1], F_SETPIPE_SZ, kPipeBytes);
        request->readEnds.push_back(pipe[0]);
        // The list keeps a duplicate of the descriptor and returns its index, and that index is
        // what an "h" value holds: three stripes send 0, 1 and 2. Our original must be closed
        // next, or the reader would never see the end of the pipe.
        g_variant_builder_add(&handles, "h", g_unix_fd_list_append(fds, pipe[1], nullptr));
        close(pipe[1]);
    }
    g_dbus_connection_call_with_unix_fd_list(
        connection_, kBusName, kObjectPath, kInterface, "Screenshot",
        g_variant_new("(iiiiah)", int(desktopRegion.x), int(desktopRegion.y), int(desktopRegion.width),
                      int(desktopRegion.height), &handles),
        G_VARIANT_TYPE_UNIT, kNoAutoStart, kScreenshotTimeoutMs, fds, cancellable_,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes back the request released to the call below, so it is freed on each way out.
            std::unique_ptr<Request> asked(static_cast<Request*>(data));
            GError* error = nullptr;
            GVariant* reply =
                g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), nullptr, result, &error);
            if (reply) {
                g_variant_unref(reply);
                return asked->done(std::move(asked->readEnds));
            }
            // No receiver takes the read ends on failure, so they are closed here, also when the
            // call was cancelled.
            for (int fd : asked->readEnds) close(fd);
            const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            std::string message = error->message;
            g_error_free(error);
            if (!cancelled) asked->done(message);
        },
        request.release());
    g_object_unref(fds);
}

// The payload's type is checked before it is unpacked, since g_variant_get() requires a matching
// format. A signal with an unexpected type or name reaches no callback.
void ShellExtension::signalArrived(GDBusConnection*, const char*, const char*, const char*, const char* name,
                                   GVariant* parameters, gpointer data) {
    auto* self = static_cast<ShellExtension*>(data);
    auto fire = [](const std::function<void(Point)>& handler, Point at) {
        if (handler) handler(at);
    };
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(dd)"))) {
        double x = 0, y = 0;
        g_variant_get(parameters, "(dd)", &x, &y);
        // Stored before the callbacks run, so one that asks for the last pointer position gets
        // this signal's point.
        self->lastPointer_ = {x, y};
        if (std::strcmp(name, "GestureBegan") == 0) fire(self->onGestureBegan, {x, y});
        else if (std::strcmp(name, "GesturePoint") == 0) fire(self->onGesturePoint, {x, y});
        else if (std::strcmp(name, "GestureEnded") == 0) fire(self->onGestureEnded, {x, y});
    } else if (std::strcmp(name, "GestureCancelled") == 0) {
        if (self->onGestureCancelled) self->onGestureCancelled();
    } else if (std::strcmp(name, "HotKeyPressed") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)"))) {
        std::uint32_t id = 0;
        g_variant_get(parameters, "(u)", &id);
        if (self->onHotKeyPressed) self->onHotKeyPressed(id);
    }
}

}  // namespace orbel
