/*
 * Runs the workspace against small shell scripts instead of real programs and compares the
 * arguments they record. The fixture points PATH at a temporary folder, so a settings program is
 * installed only once a test has created its script there. Scripts run in the background, so the
 * tests poll for the file each one writes.
 */
#include "backends/freedesktop/GioWorkspace.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <glib/gstdio.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace orbel {
namespace {

// A folder of stand-in programs that each write their arguments to a file of the same folder.
class StandInPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("orbel-workspace-XXXXXX", nullptr);
        folder = dir;
        g_free(dir);
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        savedDesktop = std::getenv("XDG_CURRENT_DESKTOP") ? std::getenv("XDG_CURRENT_DESKTOP") : "";
        g_setenv("PATH", folder.c_str(), TRUE);  // nothing else is found
        g_unsetenv("XDG_CURRENT_DESKTOP");
    }
    void TearDown() override {
        // PATH has to be restored first, since the shell needs it to find `rm`.
        g_setenv("PATH", savedPath.c_str(), TRUE);
        g_setenv("XDG_CURRENT_DESKTOP", savedDesktop.c_str(), TRUE);
        ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    }

    std::string program(const std::string& name) {
        const std::string path = folder + "/" + name;
        // Each argument goes on its own line. Without arguments printf still writes one empty
        // line, so a bare start records "\n" and differs from not having run.
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << path << ".ran'\n";
        g_chmod(path.c_str(), 0700);
        return path;
    }
    // What the program was started with, once it has run; empty when it did not run within a second.
    std::string ran(const std::string& name) {
        const std::string path = folder + "/" + name + ".ran";
        for (int i = 0; i < 100 && !g_file_test(path.c_str(), G_FILE_TEST_EXISTS); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string folder, savedPath, savedDesktop;
    const std::string accessibilityLink =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
};

TEST_F(StandInPrograms, TheStandInOpenerReceivesEachAddressAsItsOneArgumentAndNothingElseOpens) {
    GioWorkspace workspace(program("opener"));
    // A shell would end the command at the semicolon and run the touch, leaving a file x behind.
    const std::string address = "https://example.org/?q=a;$(touch " + folder + "/x)";
    EXPECT_TRUE(workspace.openURL(address));
    EXPECT_EQ(ran("opener"), address + "\n") << "handed over whole, no shell between";
    EXPECT_FALSE(g_file_test((folder + "/x").c_str(), G_FILE_TEST_EXISTS));

    // Without this the next check would find the old record at once and not wait for the new run.
    g_remove((folder + "/opener.ran").c_str());
    EXPECT_TRUE(workspace.openURL(accessibilityLink));
    EXPECT_EQ(ran("opener"), accessibilityLink + "\n");

    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "not an address", ""}) {
        g_remove((folder + "/opener.ran").c_str());
        EXPECT_FALSE(workspace.openURL(refused)) << refused;
        // Proving that nothing ran takes the full second of polling for each refused address.
        EXPECT_EQ(ran("opener"), "") << refused;
    }
}

TEST_F(StandInPrograms, ASettingsLinkOpensTheDesktopsOwnPanelWhenOneIsInstalled) {
    GioWorkspace workspace(std::nullopt);
    EXPECT_FALSE(workspace.openURL(accessibilityLink)) << "no settings program installed";

    // The workspace made above finds this script because programs are looked up anew on each call.
    // With no desktop named, GNOME's panel is used as the only one present.
    program("gnome-control-center");
    EXPECT_TRUE(workspace.openURL(accessibilityLink));
    EXPECT_EQ(ran("gnome-control-center"), "privacy\n");

    program("systemsettings");
    // Both programs exist from here on, so the desktop's name is what makes the choice.
    g_setenv("XDG_CURRENT_DESKTOP", "KDE", TRUE);
    EXPECT_TRUE(workspace.openURL(accessibilityLink));
    EXPECT_EQ(ran("systemsettings"), "\n");
}

}  // namespace
}  // namespace orbel
