/*
 * Exercises KeyFileDefaults on real files in a temporary folder. Tests write the settings file by
 * hand or through the class, then compare what the class answers with the raw bytes on disk.
 * Together they cover persistence, hand edits, links, damaged or unusual files, failed saves and a
 * writer killed midway. Where a warning is expected, standard error is captured around the calls.
 */
#include "backends/freedesktop/KeyFileDefaults.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace orbel {
namespace {

// Gives each test its own temporary root. The folders under it that lead to the settings file are
// not created, so a test starts with neither file nor folder; one that writes the file by hand
// must make the folder first or let a save do it.
class KeyFileDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("orbel-defaults-XXXXXX", nullptr);
        ASSERT_TRUE(dir);
        root = dir;
        g_free(dir);
        path = root + "/config/orbel/settings.ini";
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0); }

    // Reads the bytes without going through KeyFileDefaults, so a test can see comments, foreign
    // keys and exact line forms. A missing file gives an empty string.
    std::string fileText() const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string root;
    std::string path;
};

TEST_F(KeyFileDefaultsTest, ValuesSurviveARestartInTheFormTheRunScriptReads) {
    {
        KeyFileDefaults defaults(path);
        EXPECT_FALSE(defaults.stringForKey("orbel.serverBaseURL"));
        EXPECT_FALSE(defaults.boolForKey("orbel.onboardingCompleted"));
        defaults.setString("orbel.serverBaseURL", "https://orbel.example/");
        defaults.setBool("orbel.onboardingCompleted", true);
    }
    // The second object shares nothing with the first but the file, which stands in for a restart
    // of the program.
    KeyFileDefaults restarted(path);
    EXPECT_EQ(restarted.stringForKey("orbel.serverBaseURL"), "https://orbel.example/");
    EXPECT_TRUE(restarted.boolForKey("orbel.onboardingCompleted"));
    // The newlines on both sides pin a whole line with no spaces around the equals sign and no
    // escaping of the URL.
    EXPECT_NE(fileText().find("\norbel.serverBaseURL=https://orbel.example/\n"), std::string::npos) << fileText();
    GStatBuf folder;
    ASSERT_EQ(g_stat((root + "/config/orbel").c_str(), &folder), 0);
    // The save made the missing folders itself, open to their owner only.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(KeyFileDefaultsTest, EveryReadSeesTheFileAsItIsNowAndForeignKeysAreKept) {
    KeyFileDefaults defaults(path);
    defaults.setString("orbel.serverBaseURL", "http://one");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. The comment, the extra key and the second group must outlive the save below,
    // which loads the file, changes one key and writes the whole back.
    std::ofstream(path) << "# kept\n[orbel]\norbel.serverBaseURL=http://edited\nother=1\n[elsewhere]\nx=y\n";
    EXPECT_EQ(defaults.stringForKey("orbel.serverBaseURL"), "http://edited");
    defaults.setBool("orbel.onboardingCompleted", false);
    EXPECT_FALSE(defaults.boolForKey("orbel.onboardingCompleted"));
    const std::string text = fileText();
    for (const char* kept : {"# kept", "other=1", "[elsewhere]", "x=y", "orbel.serverBaseURL=http://edited"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    }
    // This line has no equals sign and opens no group, so salvaging drops it and no value is left
    // to find.
    std::ofstream(path) << "not a key file at all [";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(defaults.stringForKey("orbel.serverBaseURL"));
    testing::internal::GetCapturedStderr();
}

TEST_F(KeyFileDefaultsTest, AFileThatBeginsWithAByteOrderMarkIsReadAndSaved) {
    g_mkdir_with_parents((root + "/config/orbel").c_str(), 0700);
    // With the mark left in place the first line would not start with a bracket and so would not
    // count as a group header. The save succeeds because the file still counts as read whole.
    std::ofstream(path) << "\xEF\xBB\xBF[orbel]\norbel.serverBaseURL=http://127.0.0.1:4004\nother=1\n";
    KeyFileDefaults defaults(path);
    EXPECT_EQ(defaults.stringForKey("orbel.serverBaseURL"), "http://127.0.0.1:4004");
    EXPECT_TRUE(defaults.setBool("orbel.onboardingCompleted", true));
    EXPECT_EQ(defaults.stringForKey("orbel.serverBaseURL"), "http://127.0.0.1:4004");
    EXPECT_NE(fileText().find("other=1"), std::string::npos) << fileText();
}

TEST_F(KeyFileDefaultsTest, ASaveThroughALinkWritesTheLinkedFileAndKeepsTheLink) {
    const std::string elsewhere = root + "/dotfiles/orbel.ini";
    g_mkdir_with_parents((root + "/dotfiles").c_str(), 0700);
    g_mkdir_with_parents((root + "/config/orbel").c_str(), 0700);
    std::ofstream(elsewhere) << "[orbel]\nother=1\n";
    // A relative link, through a second one.
    ASSERT_EQ(symlink("../../dotfiles/orbel.ini", (root + "/config/orbel/middle.ini").c_str()), 0);
    // The path leads to middle.ini and from there to ../../dotfiles/orbel.ini. Each relative
    // target is taken from the folder of the link that holds it, which ends at dotfiles/orbel.ini
    // under the root.
    ASSERT_EQ(symlink("middle.ini", path.c_str()), 0);
    KeyFileDefaults defaults(path);
    EXPECT_TRUE(defaults.setString("orbel.serverBaseURL", "http://127.0.0.1:4004"));
    for (const std::string& link : {path, root + "/config/orbel/middle.ini"}) {
        GStatBuf info;
        // g_lstat looks at the link itself, where g_stat would follow it. A rename over the link
        // instead of its target would leave a regular file here.
        ASSERT_EQ(g_lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
    }
    std::ifstream in(elsewhere);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("orbel.serverBaseURL=http://127.0.0.1:4004"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("other=1"), std::string::npos) << text.str();
    EXPECT_EQ(KeyFileDefaults(path).stringForKey("orbel.serverBaseURL"), "http://127.0.0.1:4004");
}

TEST_F(KeyFileDefaultsTest, AFileWithABadLineIsReadAsFarAsItGoesNeverWrittenOverAndReportedOnce) {
    KeyFileDefaults defaults(path);
    // This first save also creates the folder that the hand-written file below needs.
    ASSERT_TRUE(defaults.setBool("orbel.onboardingCompleted", true));
    const std::string original =
        "# my notes\n[orbel]\norbel.serverBaseURL=http://10.0.0.7:3003\norbel.onboardingCompleted=true\n"
        "this line is no key-file line\n[elsewhere]\nx=y\n";
    std::ofstream(path) << original;

    testing::internal::CaptureStderr();
    EXPECT_EQ(defaults.stringForKey("orbel.serverBaseURL"), "http://10.0.0.7:3003");
    EXPECT_TRUE(defaults.boolForKey("orbel.onboardingCompleted"));
    // Saves are refused even for a value the file already holds, since the decision rests on how
    // the file loaded and not on the change.
    EXPECT_FALSE(defaults.setString("orbel.serverBaseURL", "http://new.example"));
    EXPECT_FALSE(defaults.setBool("orbel.onboardingCompleted", true));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fileText(), original);
    EXPECT_NE(said.find(path), std::string::npos) << said;
    // Each of the four calls above loads the damaged file, yet the path may appear once: the first
    // and last place it is found must be the same.
    EXPECT_EQ(said.find(path), said.rfind(path)) << "said more than once: " << said;

    // Once repaired, it is written again, comments and other groups included.
    std::ofstream(path) << "# my notes\n[orbel]\norbel.serverBaseURL=http://10.0.0.7:3003\n[elsewhere]\nx=y\n";
    // The same object can save again because each update judges the file afresh; only the warning
    // is remembered.
    EXPECT_TRUE(defaults.setString("orbel.serverBaseURL", "http://new.example"));
    for (const char* kept : {"# my notes", "[elsewhere]", "x=y", "orbel.serverBaseURL=http://new.example"}) {
        EXPECT_NE(fileText().find(kept), std::string::npos) << kept;
    }
}

// The FIFO exists but is not a regular file, so nothing is loaded from it: reads give no value or
// false, and saves are refused before a target is touched.
TEST_F(KeyFileDefaultsTest, APathThatIsNoRegularFileIsNeitherWaitedOnNorReplaced) {
    ASSERT_EQ(g_mkdir_with_parents((root + "/config/orbel").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    KeyFileDefaults defaults(path);
    testing::internal::CaptureStderr();
    // Opening a FIFO for reading would wait for a writer that never comes.
    EXPECT_FALSE(defaults.stringForKey("orbel.serverBaseURL"));
    EXPECT_FALSE(defaults.boolForKey("orbel.onboardingCompleted"));
    EXPECT_FALSE(defaults.setString("orbel.serverBaseURL", "http://new.example"));
    testing::internal::GetCapturedStderr();
    GStatBuf info;
    ASSERT_EQ(g_stat(path.c_str(), &info), 0);
    // A save that went ahead would have renamed a regular file over the FIFO.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(KeyFileDefaultsTest, AWriteIntoAFolderThatCannotBeMadeFails) {
    // A regular file where the folder should be stops root as well as anyone.
    std::ofstream(root + "/config") << "not a folder";
    KeyFileDefaults defaults(path);
    // A path below a regular file counts as absent (ENOTDIR), so the load allows the write; it is
    // the save that fails, because the folder cannot be made.
    EXPECT_FALSE(defaults.setString("orbel.serverBaseURL", "http://new.example"));
    EXPECT_FALSE(defaults.setBool("orbel.onboardingCompleted", true));
    EXPECT_FALSE(defaults.stringForKey("orbel.serverBaseURL"));
}

TEST_F(KeyFileDefaultsTest, AnInterruptedWriteLeavesTheOldValue) {
    KeyFileDefaults defaults(path);
    defaults.setString("orbel.serverBaseURL", "http://old.example");
    const std::string old = "http://old.example";

    // A writer killed at any moment, over and over: the file always holds one whole value.
    for (int round = 0; round < 40; ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (int i = 0;; ++i) {
                defaults.setString("orbel.serverBaseURL", "http://" + std::string(1 << 20, char('a' + i % 26)));
            }
        }
        // The remainder is taken before the addition, so the wait starts at 1 ms and stays under
        // 21 ms: round 1 waits 2700 microseconds, round 12 waits 1400.
        g_usleep(static_cast<gulong>(1000 + round * 1700 % 20000));
        kill(writer, SIGKILL);
        // Waiting for the child ensures that it is gone before the file is read.
        waitpid(writer, nullptr, 0);

        const auto value = KeyFileDefaults(path).stringForKey("orbel.serverBaseURL");
        ASSERT_TRUE(value) << "round " << round;
        const bool whole = *value == old || (value->size() == 7 + (1u << 20) &&
                                             value->find_first_not_of((*value)[7], 7) == std::string::npos);
        ASSERT_TRUE(whole) << "round " << round << ": " << value->size() << " bytes";
    }

    // What a crash can leave behind beside the file does not disturb reading or the next write.
    std::ofstream(path + ".X1Y2Z3") << "[orbel]\norbel.serverBaseURL=http://half";
    defaults.setString("orbel.serverBaseURL", old);
    EXPECT_EQ(defaults.stringForKey("orbel.serverBaseURL"), old);
}

}  // namespace
}  // namespace orbel
