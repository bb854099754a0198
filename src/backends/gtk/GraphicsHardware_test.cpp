/*
 * Runs the check against a temporary folder in place of the real device folder, adding entries
 * step by step and then changing the environment variable. Each step builds on the files left by
 * the one before.
 */
#include "backends/gtk/GraphicsHardware.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace orbel {
namespace {

class GraphicsHardwareTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Its own folder: the same case may run at once in another build on this machine.
        std::string pattern = (std::filesystem::temp_directory_path() / "orbel-dri-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a writable buffer, and the
        // pattern then holds the folder's path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // A value inherited from the developer's shell would decide the result before any file is
        // looked at.
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }
    // An ordinary file is enough, because the check looks at the name and the access rights and
    // never opens the device.
    void device(const std::string& name) { std::ofstream(folder / name).put('\0'); }

    std::filesystem::path folder;
};

TEST_F(GraphicsHardwareTest, ARenderNodeMeansAGpuUnlessSoftwareGlIsAskedFor) {
    EXPECT_FALSE(GraphicsHardware(folder / "missing").hasRenderer());
    device("card0");  // a display controller alone renders nothing
    EXPECT_FALSE(GraphicsHardware(folder).hasRenderer());
    device("renderD128");
    EXPECT_TRUE(GraphicsHardware(folder).hasRenderer());
    // The render node is still in place here, so the variable alone turns the answer to false.
    for (const char* value : {"1", "true"}) {
        setenv("LIBGL_ALWAYS_SOFTWARE", value, 1);
        EXPECT_FALSE(GraphicsHardware(folder).hasRenderer()) << value;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
    EXPECT_TRUE(GraphicsHardware(folder).hasRenderer());
}

}  // namespace
}  // namespace orbel
