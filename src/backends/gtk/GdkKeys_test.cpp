/*
 * Sends each named key code to its key value and back, then checks the table's two edges.
 */
#include "backends/gtk/GdkKeys.h"

#include "platform/Keyboard.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(GdkKeys, TheNamedKeysMapBothWays) {
    for (int code : {KeyCode::returnKey, KeyCode::backslash, KeyCode::space, KeyCode::escape, KeyCode::keypadEnter,
                     KeyCode::leftArrow, KeyCode::rightArrow, KeyCode::downArrow, KeyCode::upArrow}) {
        const auto keyval = GdkKeys::keyvalFor(code);
        ASSERT_TRUE(keyval) << code;
        EXPECT_EQ(GdkKeys::keyCodeFor(*keyval), code);
    }
    EXPECT_FALSE(GdkKeys::keyvalFor(0));
    // Bar maps one way only, so the loop above cannot reach it: the code's key value is the plain
    // backslash.
    EXPECT_EQ(GdkKeys::keyCodeFor(GDK_KEY_bar), KeyCode::backslash);
}

}  // namespace
}  // namespace orbel
