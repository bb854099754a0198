/*
 * Checks the key file store against real files in a temporary folder that is made for each test
 * and removed after it. The tests cover the exact text written, edits made behind the store's
 * back, and a writer process killed in the middle of its work. Fresh store objects on the same
 * path stand for a restarted program.
 */
#include "platform/linux/KeyFileDefaults.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace orbel {
namespace {

class KeyFileDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("orbel-defaults-XXXXXX", nullptr);
        ASSERT_TRUE(dir);
        root = dir;
        g_free(dir);
        // The two folders in between do not exist yet, so the first write has to create them.
        path = root + "/config/orbel/settings.ini";
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0); }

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
        // Reading before the file exists yields no string and false, not an error.
        EXPECT_FALSE(defaults.stringForKey("orbel.serverBaseURL"));
        EXPECT_FALSE(defaults.boolForKey("orbel.onboardingCompleted"));
        defaults.setString("orbel.serverBaseURL", "https://orbel.example/");
        defaults.setBool("orbel.onboardingCompleted", true);
    }
    KeyFileDefaults restarted(path);
    EXPECT_EQ(restarted.stringForKey("orbel.serverBaseURL"), "https://orbel.example/");
    EXPECT_TRUE(restarted.boolForKey("orbel.onboardingCompleted"));
    // The line breaks on both sides pin down a whole line: no spaces around the equals sign and no
    // escaping of the address.
    EXPECT_NE(fileText().find("\norbel.serverBaseURL=https://orbel.example/\n"), std::string::npos) << fileText();
    GStatBuf folder;
    ASSERT_EQ(g_stat((root + "/config/orbel").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(KeyFileDefaultsTest, EveryReadSeesTheFileAsItIsNowAndForeignKeysAreKept) {
    KeyFileDefaults defaults(path);
    defaults.setString("orbel.serverBaseURL", "http://one");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read.
    std::ofstream(path) << "# kept\n[orbel]\norbel.serverBaseURL=http://edited\nother=1\n[elsewhere]\nx=y\n";
    EXPECT_EQ(defaults.stringForKey("orbel.serverBaseURL"), "http://edited");
    // Writing an unrelated key rewrites the whole file, which is what puts the foreign keys, group
    // and comment to the test.
    defaults.setBool("orbel.onboardingCompleted", false);
    EXPECT_FALSE(defaults.boolForKey("orbel.onboardingCompleted"));
    const std::string text = fileText();
    for (const char* kept : {"# kept", "other=1", "[elsewhere]", "x=y", "orbel.serverBaseURL=http://edited"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    }
    std::ofstream(path) << "not a key file at all [";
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
            // The child never leaves this loop, so it cannot run on into the test code of its
            // parent.
            for (int i = 0;; ++i) {
                // A value of 1 MiB makes each write long enough to be hit midway, and the letter
                // changes with each turn, so a mixture of two writes would show.
                defaults.setString("orbel.serverBaseURL", "http://" + std::string(1 << 20, char('a' + i % 26)));
            }
        }
        // The delay varies from round to round so that the kill falls at different points: 1000
        // microseconds in round 0, 19700 in round 11, and 1400 in round 12, where 20400 wraps to
        // 400.
        g_usleep(static_cast<gulong>(1000 + round * 1700 % 20000));
        kill(writer, SIGKILL);
        // Waiting for the child's end ensures that no writer is still at work when the file is
        // read.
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
