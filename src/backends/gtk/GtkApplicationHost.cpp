#include "backends/gtk/GtkApplicationHost.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <map>

namespace orbel {

struct GtkApplicationHost::State {
    int argc;
    char** argv;
    bool takesOver;
    GtkApplication* app = nullptr;
    ApplicationDelegate* delegate = nullptr;
    bool launched = false;
    std::map<std::string, std::function<void()>> actions;
    std::vector<std::string> commandNames;  // for --help
    // A command asked for with --action, run once the launch is done.
    std::string pendingAction;
    // One of the application's windows has the keyboard focus.
    bool active = false;
    gulong focusInHook = 0;
    gulong focusOutHook = 0;
    guint focusSettle = 0;  // the pending look at the focus after a focus-out
};

namespace {

// The handler lives in the host's action map, which outlives the application object.
void publish(GtkApplication* app, const std::string& name, std::function<void()>& handler) {
    GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
    // Run on the next turn of the loop, so that the program that asked gets its answer at once even when the
    // handler opens a modal dialog.
    g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                         g_idle_add_once(
                             +[](gpointer stored) { (*static_cast<std::function<void()>*>(stored))(); }, data);
                     }),
                     &handler);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
    g_object_unref(action);
}

constexpr GOptionEntry kOptions[] = {
    {"version", 'v', 0, G_OPTION_ARG_NONE, nullptr, "Print the version and exit", nullptr},
    {"action", 0, 0, G_OPTION_ARG_STRING, nullptr,
     "Run one of the tray menu's commands in the running copy, starting it first when none runs", "NAME"},
    {},
};

void printCommands(GActionGroup* group, const char* unknown) {
    g_printerr("orbel: no command named \"%s\"; the commands are:", unknown);
    gchar** names = g_action_group_list_actions(group);
    for (gchar** name = names; *name; ++name) g_printerr(" %s", *name);
    g_printerr("\n");
    g_strfreev(names);
}

// GTK would end the start with a bare warning of its own.
bool displayOpens() {
    if (gtk_init_check(nullptr, nullptr)) return true;
    g_printerr("orbel: no display to show on (DISPLAY and WAYLAND_DISPLAY name none that opens). Start it from a "
               "terminal inside your desktop session.\n");
    return false;
}

// Runs before the launch: --version answers at once; --action goes to the running copy when there is one.
gint handleLocalOptions(GApplication* app, GVariantDict* options, gpointer data) {
    auto* state = static_cast<GtkApplicationHost::State*>(data);
    if (g_variant_dict_contains(options, "version")) {
        g_print("%s %s\n", "orbel", ORBEL_VERSION);
        return 0;
    }
    const char* action = nullptr;
    if (!g_variant_dict_lookup(options, "action", "&s", &action)) return displayOpens() ? -1 : 1;
    GError* error = nullptr;
    if (!g_application_register(app, nullptr, &error)) {
        g_printerr("orbel: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    if (!g_application_get_is_remote(app)) {
        if (!displayOpens()) return 1;
        // The commands exist once the launch has published them.
        state->pendingAction = action;
        return -1;
    }
    if (!g_action_group_has_action(G_ACTION_GROUP(app), action)) {
        printCommands(G_ACTION_GROUP(app), action);
        return 2;
    }
    g_action_group_activate_action(G_ACTION_GROUP(app), action, nullptr);
    return 0;
}

constexpr guint kFocusSettleMilliseconds = 300;

bool anyWindowActive() {
    GList* windows = gtk_window_list_toplevels();
    bool active = false;
    for (GList* window = windows; window && !active; window = window->next) {
        active = gtk_window_is_active(GTK_WINDOW(window->data));
    }
    g_list_free(windows);
    return active;
}

// The application becomes active when one of its windows takes the focus while none had it; focus passing
// between its own windows is no activation. A window manager may hand the focus on in two steps, so a focus-out
// is judged a moment later.
gboolean onWindowFocusIn(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* state = static_cast<GtkApplicationHost::State*>(data);
    if (!GTK_IS_WINDOW(g_value_get_object(&values[0])) || state->active) return TRUE;
    state->active = true;
    if (state->launched) state->delegate->applicationDidBecomeActive();
    return TRUE;
}

gboolean onWindowFocusOut(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* state = static_cast<GtkApplicationHost::State*>(data);
    if (!GTK_IS_WINDOW(g_value_get_object(&values[0])) || state->focusSettle) return TRUE;
    state->focusSettle = g_timeout_add_once(kFocusSettleMilliseconds, +[](gpointer stored) {
        auto* settled = static_cast<GtkApplicationHost::State*>(stored);
        settled->focusSettle = 0;
        if (!anyWindowActive()) settled->active = false;
    }, data);
    return TRUE;
}

gboolean quitOnSignal(gpointer data) {
    // A modal alert runs a loop of its own, which would hold the quit back until someone answered it.
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next) {
        if (GTK_IS_DIALOG(window->data) && gtk_window_get_modal(GTK_WINDOW(window->data))) {
            gtk_dialog_response(GTK_DIALOG(window->data), GTK_RESPONSE_DELETE_EVENT);
        }
    }
    g_list_free(windows);
    g_application_quit(G_APPLICATION(data));
    return G_SOURCE_CONTINUE;
}

}  // namespace

GtkApplicationHost::GtkApplicationHost(int argc, char** argv, bool takesOver) : state_(std::make_unique<State>()) {
    state_->argc = argc;
    state_->argv = argv;
    state_->takesOver = takesOver;
}

GtkApplicationHost::~GtkApplicationHost() {
    if (state_->focusSettle) g_source_remove(state_->focusSettle);
    if (state_->focusInHook) {
        g_signal_remove_emission_hook(g_signal_lookup("focus-in-event", GTK_TYPE_WIDGET), state_->focusInHook);
        g_signal_remove_emission_hook(g_signal_lookup("focus-out-event", GTK_TYPE_WIDGET), state_->focusOutHook);
    }
    if (state_->app) g_object_unref(state_->app);
}

int GtkApplicationHost::run(ApplicationDelegate& delegate) {
    state_->delegate = &delegate;
    const auto flags = static_cast<GApplicationFlags>(G_APPLICATION_ALLOW_REPLACEMENT |
                                                      (state_->takesOver ? G_APPLICATION_REPLACE : 0));
    state_->app = gtk_application_new(ORBEL_APPLICATION_ID, flags);
    // Known to the option parser, which would otherwise refuse the start; its meaning is in the flags above.
    g_application_add_main_option(G_APPLICATION(state_->app), "relaunch", 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE,
                                  "Take over from the running copy", nullptr);
    for (auto& [name, handler] : state_->actions) publish(state_->app, name, handler);
    g_application_add_main_option_entries(G_APPLICATION(state_->app), kOptions);
    g_application_set_option_context_summary(
        G_APPLICATION(state_->app),
        "Orbel Zizeriv: hold Alt and circle anything on screen to ask about it.\n"
        "It runs in the tray; starting it again while it runs brings up its island.");
    std::string commands = "Commands for --action:";
    for (const std::string& name : state_->commandNames) commands += "\n  " + name;
    g_application_set_option_context_description(G_APPLICATION(state_->app), commands.c_str());
    g_signal_connect(state_->app, "handle-local-options", G_CALLBACK(handleLocalOptions), state_.get());

    // The first activation is the launch; every later one comes from another start of the program.
    g_signal_connect(state_->app, "activate", G_CALLBACK(+[](GApplication* app, gpointer data) {
                         auto* state = static_cast<State*>(data);
                         if (!state->launched) {
                             state->launched = true;
                             g_application_hold(app);  // no window is needed to stay up
                             // Window managers that match no desktop file show this one for every window.
                             gtk_window_set_default_icon_name(ORBEL_APPLICATION_ID);
                             state->focusInHook = g_signal_add_emission_hook(
                                 g_signal_lookup("focus-in-event", GTK_TYPE_WIDGET), 0, onWindowFocusIn, state,
                                 nullptr);
                             state->focusOutHook = g_signal_add_emission_hook(
                                 g_signal_lookup("focus-out-event", GTK_TYPE_WIDGET), 0, onWindowFocusOut, state,
                                 nullptr);
                             state->delegate->applicationDidFinishLaunching();
                             const char* pending = state->pendingAction.c_str();
                             if (!*pending) return;
                             if (g_action_group_has_action(G_ACTION_GROUP(app), pending)) {
                                 g_action_group_activate_action(G_ACTION_GROUP(app), pending, nullptr);
                             } else {
                                 printCommands(G_ACTION_GROUP(app), pending);
                             }
                         } else {
                             state->delegate->applicationShouldHandleReopen();
                         }
                     }),
                     state_.get());
    g_signal_connect(state_->app, "name-lost",
                     G_CALLBACK(+[](GApplication* app, gpointer) { g_application_quit(app); }), nullptr);

    const guint interrupt = g_unix_signal_add(SIGINT, quitOnSignal, state_->app);
    const guint terminateSignal = g_unix_signal_add(SIGTERM, quitOnSignal, state_->app);
    const int status = g_application_run(G_APPLICATION(state_->app), state_->argc, state_->argv);
    g_source_remove(interrupt);
    g_source_remove(terminateSignal);
    return status;
}

void GtkApplicationHost::addAction(const std::string& name, std::function<void()> handler) {
    auto [entry, added] = state_->actions.insert_or_assign(name, std::move(handler));
    if (state_->app && added) publish(state_->app, name, entry->second);
}

void GtkApplicationHost::describeCommands(const std::vector<std::string>& names) { state_->commandNames = names; }

void GtkApplicationHost::terminate() {
    if (state_->app) g_application_quit(G_APPLICATION(state_->app));
}

}  // namespace orbel
