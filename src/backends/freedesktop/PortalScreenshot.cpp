#include "backends/freedesktop/PortalScreenshot.h"

#include <memory>
#include <string>

namespace orbel {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
const std::string kRefused = "GNOME's screenshot portal did not allow Orbel Zizeriv to read the screen.";
const std::string kUnanswered = "GNOME's screenshot portal did not answer.";
const std::string kUnreadable = "The portal's picture of the screen could not be read.";

}  // namespace

// One question to the portal, until its answer comes (or the call fails), even when nobody waits any longer.
struct PortalScreenshot::Request {
    std::weak_ptr<int> owner;
    Done done;
    GDBusConnection* connection = nullptr;
    guint subscription = 0;
    guint timeout = 0;
};

void PortalScreenshot::take(Done done) {
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!connection) {
        g_idle_add_once([](gpointer data) {
            std::unique_ptr<Done> finished(static_cast<Done*>(data));
            (*finished)(kUnanswered);
        }, new Done(std::move(done)));
        return;
    }
    auto* request = new Request{alive_, std::move(done), connection};
    // The answer comes as a signal on a path the caller can know before asking, so nothing can come before it is
    // listened for.
    gchar* token = g_strdup_printf("orbel%u", g_random_int());
    std::string sender = g_dbus_connection_get_unique_name(connection) + 1;
    for (char& c : sender) c = c == '.' ? '_' : c;
    const std::string handle = std::string(kPortalPath) + "/request/" + sender + "/" + token;
    request->subscription = g_dbus_connection_signal_subscribe(
        connection, kPortal, "org.freedesktop.portal.Request", "Response", handle.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &answered, request, nullptr);
    // Given up on, the question still waits for its answer, whose file must go.
    request->timeout = g_timeout_add_once(kTimeoutMs, [](gpointer data) {
        auto* given = static_cast<Request*>(data);
        given->timeout = 0;
        deliver(given, kUnanswered);
    }, request);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token));
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    g_free(token);
    g_dbus_connection_call(connection, kPortal, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot",
                           g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                           kTimeoutMs, nullptr, +[](GObject* source, GAsyncResult* result, gpointer data) {
                               GError* error = nullptr;
                               GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result,
                                                                               &error);
                               if (reply) return g_variant_unref(reply);
                               g_error_free(error);
                               finish(static_cast<Request*>(data), kUnanswered);
                           }, request);
}

void PortalScreenshot::answered(GDBusConnection*, const char*, const char*, const char*, const char*,
                                GVariant* parameters, gpointer data) {
    auto* request = static_cast<Request*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return finish(request, kUnanswered);
    guint32 response = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    const char* uri = nullptr;
    g_variant_lookup(results, "uri", "&s", &uri);
    Outcome outcome = kRefused;
    if (uri) outcome = readAndRemove(uri);  // the file goes whatever the answer says
    if (response != 0) outcome = kRefused;
    g_variant_unref(results);
    finish(request, std::move(outcome));
}

void PortalScreenshot::deliver(Request* request, Outcome outcome) {
    if (request->owner.expired() || !request->done) return;
    Done done = std::move(request->done);
    request->done = nullptr;
    done(std::move(outcome));
}

void PortalScreenshot::finish(Request* request, Outcome outcome) {
    deliver(request, std::move(outcome));
    if (request->timeout) g_source_remove(request->timeout);
    g_dbus_connection_signal_unsubscribe(request->connection, request->subscription);
    g_object_unref(request->connection);
    delete request;
}

PortalScreenshot::Outcome PortalScreenshot::readAndRemove(const char* uri) {
    GFile* file = g_file_new_for_uri(uri);
    char* contents = nullptr;
    gsize length = 0;
    const bool read = g_file_load_contents(file, nullptr, &contents, &length, nullptr, nullptr);
    g_file_delete(file, nullptr, nullptr);
    g_object_unref(file);
    if (!read) return kUnreadable;
    std::vector<std::uint8_t> bytes(contents, contents + length);
    g_free(contents);
    return bytes;
}

}  // namespace orbel
