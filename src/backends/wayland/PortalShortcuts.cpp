/*
 * Keeps a set of global shortcuts declared to the desktop's portal and runs their callbacks when
 * its signals arrive. A change to the set schedules one declaration on the main loop, which closes
 * the old session, creates a new one and then binds the shortcuts in it, each step starting from
 * the answer to the one before. generation_ grows with each change, and an answer that belongs to
 * an older generation is dropped. sessionPath_ names the current session: signals of another are
 * ignored.
 */
#include "backends/wayland/PortalShortcuts.h"

#include <gio/gio.h>

#include <cstring>
#include <memory>

namespace orbel {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

// A request's object path is made of our unique name and the token we gave it.
std::string requestPath(GDBusConnection* bus, const std::string& token) {
    // The unique name starts with a colon, which is skipped: ":1.42" with the token "orbel3" ends
    // in "/request/1_42/orbel3".
    std::string sender = g_dbus_connection_get_unique_name(bus) + 1;
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

}  // namespace

PortalShortcuts::PortalShortcuts() {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // Without a bus the set can still be filled, but declareSoon never schedules anything.
    if (!bus_) return;
    // No signal name is given, so onSignal receives every signal of the interface and sorts them
    // itself.
    signalsId_ = g_dbus_connection_signal_subscribe(
        bus_, kPortal, kInterface, nullptr, kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const char*, const char*, const char*, const char* signal, GVariant* parameters,
            gpointer self) { static_cast<PortalShortcuts*>(self)->onSignal(signal, parameters); },
        this, nullptr);
}

PortalShortcuts::~PortalShortcuts() {
    if (!bus_) return;
    // The idle callback holds a bare pointer to this object.
    if (declareSource_) g_source_remove(declareSource_);
    if (responseId_) g_dbus_connection_signal_unsubscribe(bus_, responseId_);
    g_dbus_connection_signal_unsubscribe(bus_, signalsId_);
    closeSession(nullptr);
    // The Close call is only queued until now; the flush sends it before our reference to the bus
    // goes.
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
}

void PortalShortcuts::add(const std::string& id, Shortcut shortcut) {
    const auto found = shortcuts_.find(id);
    // The portal is told only the description and the trigger, so new callbacks alone need no new
    // session.
    const bool declared = found != shortcuts_.end() && found->second.description == shortcut.description &&
                          found->second.preferredTrigger == shortcut.preferredTrigger;
    shortcuts_[id] = std::move(shortcut);
    if (!declared) declareSoon();
}

void PortalShortcuts::remove(const std::string& id) {
    if (shortcuts_.erase(id)) declareSoon();
}

// Empty when the portal has named no key for the shortcut.
std::string PortalShortcuts::triggerOf(const std::string& id) const {
    const auto found = triggers_.find(id);
    return found == triggers_.end() ? std::string() : found->second;
}

// Shortcuts come and go in groups (the HUD's arrows): one declaration for the group.
void PortalShortcuts::declareSoon() {
    bound_ = false;
    // Counted even when a declaration is already scheduled, so that answers still on their way are
    // known to be outdated.
    ++generation_;
    if (!bus_ || declareSource_) return;
    declareSource_ = g_idle_add(
        +[](gpointer self) {
            auto* shortcuts = static_cast<PortalShortcuts*>(self);
            // The source ends with this run: the next change must be able to schedule another, and
            // the destructor must not remove a dead one.
            shortcuts->declareSource_ = 0;
            shortcuts->declare();
            return G_SOURCE_REMOVE;
        },
        this);
}

// Runs `closed` at once when there is no session, otherwise when Close is answered, even with an
// error.
void PortalShortcuts::closeSession(std::function<void()> closed) {
    if (sessionPath_.empty()) {
        if (closed) closed();
        return;
    }
    // The C callback carries a single pointer, so the function moves to the heap and is freed
    // after it has run.
    auto* then = closed ? new std::function<void()>(std::move(closed)) : nullptr;
    g_dbus_connection_call(
        bus_, kPortal, sessionPath_.c_str(), "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        then ? +[](GObject* source, GAsyncResult* result, gpointer data) {
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
            if (reply) g_variant_unref(reply);
            std::unique_ptr<std::function<void()>> after(static_cast<std::function<void()>*>(data));
            (*after)();
        } : GAsyncReadyCallback(nullptr),
        then);
    // Not left until the reply: from here on the old session's signals no longer match.
    sessionPath_.clear();
}

// The old session's shortcuts go before the new one's come: KDE drops a closed session's keys by their names, which
// the new session shares.
void PortalShortcuts::declare() {
    const unsigned generation = generation_;
    // The reply may come after this object is gone, so the weak pointer is tested before any
    // member is touched. If the set changed meanwhile, the declaration scheduled by that change
    // takes over; an empty set gets no session.
    closeSession([this, generation, alive = std::weak_ptr<int>(life_)] {
        if (!alive.expired() && generation == generation_ && !shortcuts_.empty()) createSession();
    });
}

void PortalShortcuts::createSession() {
    // Built afresh for each of the two calls, since each message takes over the variant it is
    // given.
    const auto list = [this] {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a(sa{sv})"));
        for (const auto& [id, shortcut] : shortcuts_) {
            GVariantBuilder options;
            g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&options, "{sv}", "description", g_variant_new_string(shortcut.description.c_str()));
            g_variant_builder_add(&options, "{sv}", "preferred_trigger",
                                  g_variant_new_string(shortcut.preferredTrigger.c_str()));
            g_variant_builder_add(&builder, "(sa{sv})", id.c_str(), &options);
        }
        return g_variant_builder_end(&builder);
    };
    // A new number for each request gives each its own object path, so a late answer to an earlier
    // one is not taken for this one's.
    const std::string token = "orbel" + std::to_string(++requests_);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(kSessionToken));
    g_variant_builder_add(&options, "{sv}", "shortcuts", list());
    const unsigned generation = generation_;
    request("CreateSession", g_variant_new("(a{sv})", &options), token,
            [this, generation, list](GVariant* results) {
                // A string in the portal's documents, an object path in some of its versions.
                GVariant* handle = g_variant_lookup_value(results, "session_handle", nullptr);
                const bool named = handle && (g_variant_is_of_type(handle, G_VARIANT_TYPE_STRING) ||
                                              g_variant_is_of_type(handle, G_VARIANT_TYPE_OBJECT_PATH));
                if (named && generation == generation_) sessionPath_ = g_variant_get_string(handle, nullptr);
                if (handle) g_variant_unref(handle);
                if (!named || generation != generation_) return;
                const char* session = sessionPath_.c_str();
                readTriggers(results);
                const std::string bindToken = "orbel" + std::to_string(++requests_);
                GVariantBuilder bindOptions;
                g_variant_builder_init(&bindOptions, G_VARIANT_TYPE_VARDICT);
                g_variant_builder_add(&bindOptions, "{sv}", "handle_token", g_variant_new_string(bindToken.c_str()));
                // This ends the subscription through which the present answer came; the handler's
                // copy of the function keeps this lambda and its captures alive meanwhile.
                request("BindShortcuts",
                        g_variant_new("(o@a(sa{sv})sa{sv})", session, list(), "", &bindOptions), bindToken,
                        [this, generation](GVariant* bound) {
                            if (generation != generation_) return;
                            readTriggers(bound);
                            // Reached only when the portal granted the request; after a refusal it
                            // stays false.
                            bound_ = true;
                        });
            });
}

// Makes one request at a time: a new one stops listening for the answer to the last. `answered`
// runs only if the portal reports success.
void PortalShortcuts::request(const char* method, GVariant* arguments, const std::string& token,
                              std::function<void(GVariant*)> answered) {
    if (responseId_) g_dbus_connection_signal_unsubscribe(bus_, responseId_);
    // Subscribed before the call, so that no answer comes before we listen.
    auto* pending = new std::function<void(GVariant*)>(std::move(answered));
    responseId_ = g_dbus_connection_signal_subscribe(
        bus_, kPortal, "org.freedesktop.portal.Request", "Response", requestPath(bus_, token).c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
            gpointer data) {
            guint32 response = 2;
            GVariant* results = nullptr;
            g_variant_get(parameters, "(u@a{sv})", &response, &results);
            // Run after the subscription ends: the answer may make the next request.
            auto answer = *static_cast<std::function<void(GVariant*)>*>(data);
            // Zero is success. After a cancelled or failed request the chain simply stops until
            // the set changes again.
            if (response == 0) answer(results);
            g_variant_unref(results);
        },
        pending, +[](gpointer data) { delete static_cast<std::function<void(GVariant*)>*>(data); });
    // The direct reply is not read; the outcome comes with the Response signal.
    g_dbus_connection_call(bus_, kPortal, kPortalPath, kInterface, method, arguments, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void PortalShortcuts::readTriggers(GVariant* results) {
    // Null when the entry is absent or of another type, and then the known triggers stay as they
    // are.
    GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
    if (!shortcuts) return;
    readTriggerList(shortcuts);
    g_variant_unref(shortcuts);
}

// Merges the list into triggers_: a shortcut it does not mention keeps its last trigger. The
// listener is told once per list, not per shortcut.
void PortalShortcuts::readTriggerList(GVariant* shortcuts) {
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const char* id = nullptr;
    GVariant* properties = nullptr;
    // The id is borrowed from the list, but the properties are a new reference on each turn,
    // released at its end.
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
        const char* trigger = "";
        // Left empty when the portal gives no description, which triggerOf then reports as no key.
        g_variant_lookup(properties, "trigger_description", "&s", &trigger);
        triggers_[id] = trigger;
        g_variant_unref(properties);
    }
    if (onTriggersChanged) onTriggersChanged();
}

void PortalShortcuts::onSignal(const char* signal, GVariant* parameters) {
    // The user's change in the desktop's settings: KDE 5.27 sends the session's shortcuts with their new keys.
    if (std::strcmp(signal, "ShortcutsChanged") == 0) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oa(sa{sv}))"))) return;
        const char* session = nullptr;
        GVariant* shortcuts = nullptr;
        g_variant_get(parameters, "(&o@a(sa{sv}))", &session, &shortcuts);
        if (sessionPath_ == session) readTriggerList(shortcuts);
        g_variant_unref(shortcuts);
        return;
    }
    const char* session = nullptr;
    const char* id = nullptr;
    // The type is checked before unpacking, because g_variant_get requires a format that matches
    // the value.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
    g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
    if (sessionPath_ != session) return;
    const auto found = shortcuts_.find(id);
    // A shortcut just removed can still fire until the old session is closed.
    if (found == shortcuts_.end()) return;
    const bool activated = std::strcmp(signal, "Activated") == 0;
    if (!activated && std::strcmp(signal, "Deactivated") != 0) return;
    // A copy: the handler may change the set.
    const auto handler = activated ? found->second.activated : found->second.deactivated;
    // Null for a shortcut kept declared but idle, such as an unregistered hot key.
    if (handler) handler();
}

}  // namespace orbel
