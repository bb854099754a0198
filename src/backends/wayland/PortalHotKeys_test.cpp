#include "backends/wayland/PortalHotKeys.h"

#include "platform/Keyboard.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// The hot keys in the portal's words: modifiers as the portal spells them, keys by their XKB names.
TEST(PortalHotKeys, HotKeysAreAskedForInThePortalsWords) {
    const std::tuple<int, std::uint32_t, const char*> cases[] = {
        {KeyCode::backslash, HotKeyModifier::command, "LOGO+backslash"},
        {KeyCode::leftArrow, HotKeyModifier::command, "LOGO+Left"},
        {KeyCode::upArrow, HotKeyModifier::command | HotKeyModifier::shift, "LOGO+SHIFT+Up"},
        {KeyCode::escape, HotKeyModifier::control | HotKeyModifier::option, "CTRL+ALT+Escape"},
    };
    for (const auto& [key, modifiers, trigger] : cases) EXPECT_EQ(PortalHotKeys::triggerFor(key, modifiers), trigger);
    EXPECT_FALSE(PortalHotKeys::triggerFor(-1, HotKeyModifier::command));
}

}  // namespace
}  // namespace orbel
