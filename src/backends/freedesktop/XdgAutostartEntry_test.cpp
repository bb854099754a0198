#include "backends/freedesktop/XdgAutostartEntry.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <fstream>

namespace orbel {
namespace {

class XdgAutostartEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char* made = g_dir_make_tmp("orbel-autostart-XXXXXX", nullptr);
        ASSERT_TRUE(made);
        folder_ = std::string(made) + "/autostart";
        g_free(made);
    }
    std::string folder_;
};

// The program path is data: spaces, quotes, backticks, dollars and backslashes come back out of the Exec line
// unchanged.
TEST_F(XdgAutostartEntryTest, StartsTheProgramGivenWhateverItsPathHolds) {
    // The desktop reads an entry only when its program exists.
    const std::string programFolder = folder_ + "/../my apps/$HOME `id` \"q\" \\x";
    ASSERT_EQ(g_mkdir_with_parents(programFolder.c_str(), 0700), 0);
    const std::string program = programFolder + "/orbel-launch";
    std::ofstream(program) << "#!/bin/sh\n";
    ASSERT_EQ(g_chmod(program.c_str(), 0700), 0);
    XdgAutostartEntry entry(folder_, program);
    EXPECT_FALSE(entry.isEnabled()) << "off until turned on";
    ASSERT_TRUE(entry.setEnabled(true));
    EXPECT_TRUE(entry.isEnabled());

    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.path().c_str());
    ASSERT_TRUE(info);
    // The desktop's own reading of the line, field codes and all, as it would start it.
    const char* commandLine = g_app_info_get_commandline(G_APP_INFO(info));
    gchar** argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(commandLine, nullptr, &argv, nullptr)) << commandLine;
    ASSERT_EQ(g_strv_length(argv), 1u) << commandLine;
    EXPECT_EQ(argv[0], program);
    g_strfreev(argv);
    g_object_unref(info);

    ASSERT_TRUE(entry.setEnabled(false));
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_FALSE(g_file_test(entry.path().c_str(), G_FILE_TEST_EXISTS));
    EXPECT_TRUE(entry.setEnabled(false)) << "already off";
}

TEST_F(XdgAutostartEntryTest, AnEntryTheDesktopHidOrDisabledCountsAsOff) {
    XdgAutostartEntry entry(folder_, "/usr/bin/orbel-launch");
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        ASSERT_TRUE(entry.setEnabled(true));
        std::ofstream(entry.path(), std::ios::app) << line << "\n";
        EXPECT_FALSE(entry.isEnabled()) << line;
    }
}

}  // namespace
}  // namespace orbel
