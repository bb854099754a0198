/*
 * Installs handlers that log or count what they hear, delivers presses and checks who was called,
 * in which order and where delivery stopped. The spelling of combinations is static and is checked
 * without a table.
 */
#include "backends/gtk/HotKeyTable.h"

#include "platform/Keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbel {
namespace {

TEST(HotKeyTable, latestInstalledHearsFirstUntilOneHandlesIt) {
    HotKeyTable table;
    std::vector<std::string> heard;
    auto handler = [&heard](std::string name, HotKeyAnswer answer) {
        return [&heard, name, answer](const HotKeyPress& press) {
            heard.push_back(name + " " + std::to_string(press.id->id));
            return answer;
        };
    };
    table.install(handler("first", HotKeyAnswer::handled));
    const auto middle = table.install(handler("middle", HotKeyAnswer::handled));
    table.install(handler("last", HotKeyAnswer::notHandled));
    table.deliver({fourCharCode("orbl"), 3});
    // The newest passes the press on, the middle one takes it, so "first" hears nothing until the
    // middle one is removed below.
    EXPECT_EQ(heard, (std::vector<std::string>{"last 3", "middle 3"}));

    heard.clear();
    table.remove(middle);
    table.deliver({fourCharCode("orbl"), 4});
    EXPECT_EQ(heard, (std::vector<std::string>{"last 4", "first 4"}));
}

TEST(HotKeyTable, aHandlerMayRemoveItselfWhileHearing) {
    HotKeyTable table;
    int heard = 0;
    // Captured by reference, since the number is known only once install has returned; the handler
    // reads it later, when a press is delivered.
    HotKeyHandlerRef self = 0;
    table.install([&](const HotKeyPress&) {
        ++heard;
        return HotKeyAnswer::notHandled;
    });
    self = table.install([&](const HotKeyPress&) {
        table.remove(self);
        ++heard;
        return HotKeyAnswer::notHandled;
    });
    table.deliver({});
    table.deliver({});
    // Both hear the first press, as delivery walks a copy of the map, and only the older one hears
    // the second: 2 + 1 = 3.
    EXPECT_EQ(heard, 3);
}

TEST(HotKeyTable, combinationsInEachServersWords) {
    const HotKeyTable::Spelling sway{"Mod4+", "Ctrl+", "Mod1+", "Shift+"};
    const HotKeyTable::Spelling shell{"<Super>", "<Control>", "<Alt>", "<Shift>"};
    EXPECT_EQ(HotKeyTable::combinationFor(KeyCode::backslash, HotKeyModifier::command, sway), "Mod4+backslash");
    EXPECT_EQ(HotKeyTable::combinationFor(KeyCode::leftArrow, HotKeyModifier::command | HotKeyModifier::shift |
                                                                  HotKeyModifier::control | HotKeyModifier::option,
                                          shell),
              "<Super><Control><Alt><Shift>Left");
    // A key without a name gives no combination at all, rather than the modifier alone.
    EXPECT_EQ(HotKeyTable::combinationFor(9999, HotKeyModifier::command, sway), std::nullopt);
}

}  // namespace
}  // namespace orbel
