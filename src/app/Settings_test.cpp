/*
 * Checks which stored embed origins reach the video player and which give way to the default,
 * since the value goes into the player's page as it is.
 */
#include "app/Settings.h"

#include "backends/sim/SimDefaults.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(Settings, ThePlayersEmbedOriginIsAWebOriginOrTheDefault) {
    const struct {
        const char* stored;
        const char* used;
    } cases[] = {
        {"https://embed.example", "https://embed.example"},
        {"HTTP://127.0.0.1:4004/", "http://127.0.0.1:4004"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"javascript:alert(1)", NotchPlayerOrigins::kDefaultEmbedOrigin},
        {"https://embed.example\" onload=\"alert(1)", NotchPlayerOrigins::kDefaultEmbedOrigin},
        {"https://embed.example/path", NotchPlayerOrigins::kDefaultEmbedOrigin},
        {"https://user@embed.example", NotchPlayerOrigins::kDefaultEmbedOrigin},
        {"file:///etc/passwd", NotchPlayerOrigins::kDefaultEmbedOrigin},
        {"https://", NotchPlayerOrigins::kDefaultEmbedOrigin},
        {"", NotchPlayerOrigins::kDefaultEmbedOrigin},
    };
    for (const auto& c : cases) {
        // A new store for each case keeps an earlier origin from showing through.
        SimDefaults defaults;
        defaults.setString(Settings::kPlayerEmbedOriginKey, c.stored);
        EXPECT_EQ(Settings(defaults).playerOrigins().embedOrigin, c.used) << c.stored;
    }
}

}  // namespace
}  // namespace orbel
