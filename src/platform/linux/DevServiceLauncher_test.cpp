#include "platform/linux/DevServiceLauncher.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// Only the built-in development address, exactly as stored, is the launcher's to serve.
TEST(DevServiceLauncher, StartsAServiceOnlyForTheBuiltInDevelopmentAddress) {
    EXPECT_EQ(DevServiceLauncher::developmentPort(ORBEL_DEFAULT_SERVER_URL), 3003);
    for (const char* other : {"https://zizeriv.orbel.example", "http://127.0.0.1:4000", "http://localhost:3003",
                              "http://127.0.0.1:3003/", "", "http://127.0.0.1:3003; rm -rf ~"}) {
        EXPECT_EQ(DevServiceLauncher::developmentPort(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace orbel
