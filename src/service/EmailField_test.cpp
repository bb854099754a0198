/*
 * Checks that the EmailField limits count characters, not bytes, and that text within a limit
 * comes back unchanged.
 */
#include "service/EmailField.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(EmailField, HoldsAtMostAnAddressAndEchoesALongOneShortened) {
    const std::string local(300, 'a');
    EXPECT_EQ(EmailField::limited(local + "@example.org"), local.substr(0, 254));
    const std::string wide = std::string(253, 'b') + "\xc3\xa9\xc3\xa9";  // 255 characters, 257 bytes
    // The cut falls at byte 255, after the first two-byte character, which stays whole.
    EXPECT_EQ(EmailField::limited(wide), std::string(253, 'b') + "\xc3\xa9") << "never a broken character";
    EXPECT_EQ(EmailField::limited("me@example.org"), "me@example.org");

    EXPECT_EQ(EmailField::echoed("me@example.org"), "me@example.org");
    const std::string echo = EmailField::echoed(std::string(20000, 'c') + "@example.org");
    // This is 23 characters from the start, the ellipsis, then the last 24: twelve c's and the
    // twelve of "@example.org".
    EXPECT_EQ(echo, std::string(23, 'c') + "…" + std::string(12, 'c') + "@example.org");
    const std::string fits(48, 'd');
    EXPECT_EQ(EmailField::echoed(fits), fits);
}

}  // namespace
}  // namespace orbel
