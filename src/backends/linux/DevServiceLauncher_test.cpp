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

// Without a display it says so and starts neither program (both names lead nowhere, so a start would answer 127);
// a Wayland display alone is a display.
TEST(DevServiceLauncher, WithoutADisplaySaysSoAndStartsNothing) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string keptDisplay = display ? display : "", keptWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const auto run = [] {
        DevServiceLauncher launcher({"/nonexistent/orbel", "/nonexistent/orbel-devservice"},
                                    {"http://127.0.0.1:1", "/nonexistent"}, "http://127.0.0.1:1");
        testing::internal::CaptureStderr();
        const int status = launcher.run({});
        return std::pair{status, testing::internal::GetCapturedStderr()};
    };
    const auto [status, said] = run();
    setenv("WAYLAND_DISPLAY", "wayland-orbel-test", 1);
    const auto [waylandStatus, waylandSaid] = run();
    if (display) setenv("DISPLAY", keptDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", keptWayland.c_str(), 1);
    else unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said,
              "No display: Orbel Zizeriv needs an X11 or Wayland session (neither DISPLAY nor WAYLAND_DISPLAY is "
              "set).\n");
    EXPECT_NE(waylandStatus, 1) << waylandSaid;
    EXPECT_EQ(waylandSaid.find("No display"), std::string::npos) << waylandSaid;
}

}  // namespace
}  // namespace orbel
