/*
 * Checks a generated desktop entry by reading it back through GIO and a shell-style parse, and
 * checks the search for an installed one against made-up data folders. The fixture gives each test
 * a fresh temporary folder and deletes it afterwards. The tests build their data folders and
 * programs below it.
 */
#include "backends/freedesktop/ApplicationDesktopFile.h"

#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <fstream>

namespace orbel {
namespace {

class DesktopFolders : public ::testing::Test {
protected:
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("orbel-entry-XXXXXX", nullptr);
        root = dir;
        g_free(dir);
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0); }
    std::string root;
};

TEST_F(DesktopFolders, AGeneratedEntryStartsExactlyTheExecutableWhateverItsPathHolds) {
    // Unquoted, the spaces would split the path into several arguments. The quote, dollar,
    // backtick and backslash are reserved even inside a quoted Exec argument, and a backslash is
    // special a second time in the key file's own strings.
    const std::string folder = root + "/odd \"dir\" $HOME `x` \\ ";
    const std::string executable = folder + "/orbel";
    g_mkdir_with_parents(folder.c_str(), 0700);
    std::ofstream(executable) << "#!/bin/sh\n";
    g_chmod(executable.c_str(), 0700);  // the entry is refused when its program does not exist
    const auto path = ApplicationDesktopFile::generate(root + "/data/orbel", executable);
    ASSERT_TRUE(path);
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(path->c_str());
    ASSERT_NE(info, nullptr) << "the entry is a valid desktop entry";
    gchar** argv = nullptr;
    // GIO has already undone the key file's escapes, so this parse only has to undo the Exec
    // quoting.
    ASSERT_TRUE(g_shell_parse_argv(g_app_info_get_commandline(G_APP_INFO(info)), nullptr, &argv, nullptr));
    ASSERT_NE(argv[0], nullptr);
    EXPECT_EQ(argv[0], executable);
    EXPECT_EQ(argv[1], nullptr);
    g_strfreev(argv);
    EXPECT_STREQ(g_app_info_get_name(G_APP_INFO(info)), "Orbel Zizeriv");
    g_object_unref(info);
}

TEST_F(DesktopFolders, TheInstalledEntryOfTheFirstDataFolderHoldingOneIsOffered) {
    const std::string name = std::string(ORBEL_APPLICATION_ID) + ".desktop";
    // The first folder gets no applications subfolder, so the search has to step over it; the last
    // two both hold the entry, so order decides.
    for (const char* folder : {"/empty", "/second/applications", "/third/applications"}) {
        g_mkdir_with_parents((root + folder).c_str(), 0700);
    }
    std::ofstream(root + "/second/applications/" + name) << "[Desktop Entry]\nType=Application\nName=A\nExec=a\n";
    std::ofstream(root + "/third/applications/" + name) << "[Desktop Entry]\nType=Application\nName=B\nExec=b\n";
    EXPECT_EQ(ApplicationDesktopFile::installed({root + "/empty", root + "/second", root + "/third"}),
              root + "/second/applications/" + name);
    EXPECT_EQ(ApplicationDesktopFile::installed({root + "/empty"}), std::nullopt);
}

}  // namespace
}  // namespace orbel
