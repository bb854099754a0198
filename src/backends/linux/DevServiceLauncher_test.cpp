#include "backends/linux/DevServiceLauncher.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orbel {
namespace {

constexpr const char* kDevelopment = "http://127.0.0.1:3003";

// Only the development address, exactly as stored, is the launcher's to serve.
TEST(DevServiceLauncher, StartsAServiceOnlyForTheDevelopmentAddress) {
    EXPECT_EQ(DevServiceLauncher::developmentPort(kDevelopment, kDevelopment), 3003);
    for (const char* other : {"https://zizeriv.orbel.example", "http://127.0.0.1:4000", "http://localhost:3003",
                              "http://127.0.0.1:3003/", "", "http://127.0.0.1:3003; rm -rf ~"}) {
        EXPECT_EQ(DevServiceLauncher::developmentPort(other, kDevelopment), std::nullopt) << other;
    }
    // The service listens on loopback alone: a development address elsewhere is never the launcher's to start.
    EXPECT_EQ(DevServiceLauncher::developmentPort("http://10.0.0.2:3003", "http://10.0.0.2:3003"), std::nullopt);
}

// Without a display it says so and starts neither program (both names lead nowhere, so a start would answer 127).
TEST(DevServiceLauncher, WithoutADisplaySaysSoAndStartsNothing) {
    const char* display = std::getenv("DISPLAY");
    const std::string kept = display ? display : "";
    unsetenv("DISPLAY");
    DevServiceLauncher launcher({"/nonexistent/orbel", "/nonexistent/orbel-devservice"},
                                {"http://127.0.0.1:1", "/nonexistent"}, "http://127.0.0.1:1");
    testing::internal::CaptureStderr();
    const int status = launcher.run({});
    const std::string said = testing::internal::GetCapturedStderr();
    if (display) setenv("DISPLAY", kept.c_str(), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, "No display: Orbel Zizeriv needs an X11 session (DISPLAY is not set).\n");
}

}  // namespace
}  // namespace orbel
