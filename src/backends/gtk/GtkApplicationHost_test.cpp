// The application object on the test desktop: it owns the application's name there, so the cases run on a
// desktop of their own.
#include "backends/gtk/GtkApplicationHost.h"


#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

namespace orbel {
namespace {

// Opens two windows one after the other and counts the activations while the focus moves between them.
class TwoWindows final : public ApplicationDelegate {
public:
    explicit TwoWindows(GtkApplicationHost& host) : host_(host) {}

    void applicationDidFinishLaunching() override {
        first = shownWindow("first");
        g_timeout_add_seconds(30, +[](gpointer data) {
            static_cast<TwoWindows*>(data)->host_.terminate();
            return G_SOURCE_REMOVE;
        }, this);
    }
    void applicationDidBecomeActive() override {
        ++activations;
        if (second) return;
        // Focus passing to a second window of the same application is no new activation.
        second = shownWindow("second");
        g_timeout_add(1500, +[](gpointer data) {
            auto* self = static_cast<TwoWindows*>(data);
            self->secondWasActive = gtk_window_is_active(GTK_WINDOW(self->second));
            self->host_.terminate();
            return G_SOURCE_REMOVE;
        }, this);
    }

    int activations = 0;
    bool secondWasActive = false;
    GtkWidget* first = nullptr;
    GtkWidget* second = nullptr;

private:
    static GtkWidget* shownWindow(const char* title) {
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window), title);
        gtk_window_set_default_size(GTK_WINDOW(window), 200, 100);
        gtk_widget_show(window);
        gtk_window_present(GTK_WINDOW(window));
        return window;
    }

    GtkApplicationHost& host_;
};

TEST(GtkApplicationHost, BecomesActiveWhenOneOfItsWindowsTakesTheFocusAndSetsTheWindowIcon) {
    char program[] = "orbel";
    char* argv[] = {program, nullptr};
    GtkApplicationHost host(1, argv, false);
    TwoWindows delegate(host);
    EXPECT_EQ(host.run(delegate), 0);
    EXPECT_TRUE(delegate.secondWasActive) << "the window manager never gave the second window the focus";
    EXPECT_EQ(delegate.activations, 1);
    ASSERT_NE(gtk_window_get_default_icon_name(), nullptr);
    EXPECT_EQ(std::string(gtk_window_get_default_icon_name()), ORBEL_APPLICATION_ID);
    gtk_widget_destroy(delegate.first);
    gtk_widget_destroy(delegate.second);
}

}  // namespace
}  // namespace orbel
