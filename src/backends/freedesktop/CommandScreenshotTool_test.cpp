#include "backends/freedesktop/CommandScreenshotTool.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using Args = std::vector<std::string>;

TEST(CommandScreenshotTool, RunsScrotOnTheRectangleInRootPixels) {
    EXPECT_EQ(CommandScreenshotTool::commandLine("340,370,520,360", 1, 0, 0, "/tmp/a.png"),
              (Args{"scrot", "--silent", "--overwrite", "--autoselect", "340,370,520,360", "/tmp/a.png"}));
    // Doubled pixels, and a primary monitor that does not start at the root's corner.
    EXPECT_EQ(CommandScreenshotTool::commandLine("-13,5,100,50", 2, 200, 0, "/tmp/b.png").at(4), "174,10,200,100");
}

TEST(CommandScreenshotTool, RefusesAnythingButFourIntegers) {
    for (const char* text : {"", "1,2,3", "1,2,3,4,5", "1,2,3,x", "1, 2,3,4", "1,2,0,4", "1,2,3,4;rm -rf /"}) {
        EXPECT_TRUE(CommandScreenshotTool::commandLine(text, 1, 0, 0, "/tmp/c.png").empty()) << text;
    }
}

}  // namespace
}  // namespace orbel
