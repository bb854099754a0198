/*
 * Drives the keyboard and pointer of a GNOME session over D-Bus. start() creates a remote-desktop
 * session and starts it; key() and move() then send notifications to that session's object path,
 * and the destructor stops it. Calls to Mutter go through callSync, which blocks and repeats calls
 * that come too early. The pointer's position is read from the shell instead, so moveTo() can turn
 * a target into an offset and wait for the arrival.
 */
#include "backends/testing/MutterRemoteInput.h"

#include <nlohmann/json.hpp>

namespace orbel {

namespace {

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kSession = "org.gnome.Mutter.RemoteDesktop.Session";

// On a busy machine Mutter may answer a new session's first calls as if it were not there yet: they are made again.
GVariant* callSync(GDBusConnection* connection, const char* path, const char* iface, const char* method,
                   GVariant* parameters, std::string& error) {
    // A fresh variant is floating and the first call would consume it. Owning a reference keeps it
    // alive for the repeats.
    if (parameters) g_variant_ref_sink(parameters);
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    GVariant* reply = nullptr;
    for (;;) {
        GError* failure = nullptr;
        reply = g_dbus_connection_call_sync(connection, kService, path, iface, method, parameters, nullptr,
                                            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
        if (reply) break;
        // Only an unknown method counts as too early; any other error ends the loop at once. The
        // deadline is checked between attempts, so a call begun just before it may still run its
        // own 5 seconds.
        const bool early = g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
        // Stays set when a repeat succeeds, so callers go by the reply and not by this text.
        error = failure->message;
        g_error_free(failure);
        if (!early || g_get_monotonic_time() > deadline) break;
        g_usleep(50000);
    }
    if (parameters) g_variant_unref(parameters);
    return reply;
}

}  // namespace

std::unique_ptr<MutterRemoteInput> MutterRemoteInput::start(std::string& error) {
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!connection) {
        error = "no session bus";
        return nullptr;
    }
    GVariant* created = callSync(connection, "/org/gnome/Mutter/RemoteDesktop", kService, "CreateSession", nullptr,
                                 error);
    if (!created) {
        g_object_unref(connection);
        return nullptr;
    }
    const char* path = nullptr;
    // The path is borrowed from the reply, which may be released only after the constructor has
    // copied it into a string.
    g_variant_get(created, "(&o)", &path);
    // From here the object owns the connection, so a failed Start needs no cleanup of its own: the
    // destructor sends Stop and drops it.
    std::unique_ptr<MutterRemoteInput> input(new MutterRemoteInput(connection, path));
    g_variant_unref(created);
    // A start retried after Mutter carried out the first is one.
    GVariant* started = callSync(connection, input->session_.c_str(), kSession, "Start", nullptr, error);
    if (started) g_variant_unref(started);
    else if (error.find("Already started") == std::string::npos) return nullptr;
    return input;
}

MutterRemoteInput::MutterRemoteInput(GDBusConnection* connection, std::string session)
    : connection_(connection), session_(std::move(session)) {}

MutterRemoteInput::~MutterRemoteInput() {
    std::string ignored;
    if (GVariant* reply = callSync(connection_, session_.c_str(), kSession, "Stop", nullptr, ignored))
        g_variant_unref(reply);
    g_object_unref(connection_);
}

void MutterRemoteInput::key(unsigned keysym, bool down) {
    notify("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, down));
}

void MutterRemoteInput::move(double dx, double dy) {
    notify("NotifyPointerMotionRelative", g_variant_new("(dd)", dx, dy));
}

bool MutterRemoteInput::moveTo(double x, double y) {
    const auto from = pointer();
    if (!from) return false;
    // The session takes offsets only: from (100, 50) to (300, 40) the move is (200, -10). When the
    // pointer is already there, nothing is sent.
    if (*from != std::pair{x, y}) move(x - from->first, y - from->second);
    // Mutter has taken the motion when the call returns; the shell's pointer follows a moment later.
    for (int i = 0; i < 100; ++i) {
        if (pointer() == std::pair{x, y}) return true;
        g_usleep(20000);
    }
    return false;
}

std::optional<std::pair<double, double>> MutterRemoteInput::pointer() const {
    // Eval answers with a success flag and the result as JSON text, an array that begins with x
    // and y.
    GVariant* reply = g_dbus_connection_call_sync(connection_, "org.gnome.Shell", "/org/gnome/Shell",
                                                  "org.gnome.Shell", "Eval", g_variant_new("(s)", "global.get_pointer()"),
                                                  G_VARIANT_TYPE("(bs)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply) return std::nullopt;
    gboolean ok = FALSE;
    const char* text = nullptr;
    g_variant_get(reply, "(b&s)", &ok, &text);
    // With exceptions off, malformed text gives a discarded value, which fails the array test
    // below and leaves the answer empty.
    const auto at = nlohmann::json::parse(text, nullptr, false);
    std::optional<std::pair<double, double>> answer;
    if (ok && at.is_array() && at.size() >= 2 && at[0].is_number() && at[1].is_number())
        answer = std::pair{at[0].get<double>(), at[1].get<double>()};
    g_variant_unref(reply);
    return answer;
}

// Failures are dropped here: key() and move() give their callers no sign of them. The floating
// parameters are taken over by callSync.
void MutterRemoteInput::notify(const char* method, GVariant* parameters) {
    std::string ignored;
    if (GVariant* reply = callSync(connection_, session_.c_str(), kSession, method, parameters, ignored))
        g_variant_unref(reply);
}

}  // namespace orbel
