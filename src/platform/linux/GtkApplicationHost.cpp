#include "platform/linux/GtkApplicationHost.h"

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

gboolean quitOnSignal(gpointer data) {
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

    // The first activation is the launch; every later one comes from another start of the program.
    g_signal_connect(state_->app, "activate", G_CALLBACK(+[](GApplication* app, gpointer data) {
                         auto* state = static_cast<State*>(data);
                         if (!state->launched) {
                             state->launched = true;
                             g_application_hold(app);  // no window is needed to stay up
                             state->delegate->applicationDidFinishLaunching();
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

void GtkApplicationHost::terminate() {
    if (state_->app) g_application_quit(G_APPLICATION(state_->app));
}

}  // namespace orbel
