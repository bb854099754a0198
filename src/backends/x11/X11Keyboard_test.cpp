/*
 * Checks the keyboard translation against a made-up modifier mapping, with no X server involved.
 * The first test reads the masks, the second runs a table of single events through translate(),
 * and the third sends Caps Lock events in sequence, since their result depends on the presses
 * before them. Event states are given as X reports them, from before the event, while the expected
 * flags are those after it.
 */
#include "backends/x11/X11Keyboard.h"

#include "platform/HotKeys.h"

#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would clobber.
#include <X11/X.h>
#include <X11/keysym.h>

namespace orbel {
namespace {

// A layout where Alt sits on Mod3 and Super on Mod1, as some keyboards have it: nothing may assume Mod1 is Alt.
X11Keyboard unusualKeyboard() {
    // The row index is the modifier bit, so row 3 is Mod1 and row 5 is Mod3. Row 6 (Mod4) stays
    // empty, which the constructor has to accept.
    X11Keyboard::ModifierMapping mapping;
    mapping[0] = {{50, XK_Shift_L}};
    mapping[1] = {{66, XK_Caps_Lock}};
    mapping[2] = {{37, XK_Control_L}};
    mapping[3] = {{133, XK_Super_L}};                // Mod1
    mapping[4] = {{77, XK_Num_Lock}};                // Mod2
    mapping[5] = {{64, XK_Alt_L}, {108, XK_Alt_R}};  // Mod3
    mapping[7] = {{78, XK_Scroll_Lock}};             // Mod5
    return X11Keyboard(mapping);
}

TEST(X11Keyboard, ModifierBitsComeFromTheMappingNotFromConvention) {
    X11Keyboard keyboard = unusualKeyboard();
    EXPECT_EQ(keyboard.optionMask(), unsigned(Mod3Mask));
    EXPECT_EQ(keyboard.commandMask(), unsigned(Mod1Mask));
    // Mod2 carries Num Lock here, which has no flag of its own, so it adds nothing to the result.
    EXPECT_EQ(keyboard.flagsFromState(Mod3Mask | LockMask | Mod2Mask), Modifier::option | Modifier::capsLock);
    EXPECT_EQ(keyboard.grabMask(HotKeyModifier::command | HotKeyModifier::shift), unsigned(Mod1Mask | ShiftMask));
    EXPECT_EQ(keyboard.significantMask() & (Mod2Mask | Mod5Mask | LockMask), 0u) << "locks never tell keys apart";
    EXPECT_EQ(keyboard.lockVariants().size(), 8u) << "Caps, Num and Scroll Lock in every combination";

    // With all eight rows empty, only the fixed bits remain: Shift, Lock and Control do not depend
    // on the mapping.
    X11Keyboard noSuper({});
    EXPECT_FALSE(noSuper.grabMask(HotKeyModifier::command)) << "no Super key, no ⌘ hot key";
    // Compares order as well as content: the empty combination comes first.
    EXPECT_EQ(noSuper.lockVariants(), (std::vector<unsigned>{0, LockMask}));
}

TEST(X11Keyboard, EventsTranslateWithTheStateAfterAModifierChange) {
    X11Keyboard keyboard = unusualKeyboard();
    using Expected = std::optional<InputEvent>;
    struct Case {
        const char* name;
        X11DeviceEvent event;
        Expected expected;
    } cases[] = {
        {"Alt down: flags changed with Option",
         {KeyPress, 64, 0, XK_Alt_L},
         InputEvent{EventType::flagsChanged, 0, Modifier::option}},
        {"Alt up: flags changed with nothing",
         {KeyRelease, 64, Mod3Mask, XK_Alt_L},
         InputEvent{EventType::flagsChanged, 0, 0}},
        {"Super down while Alt is held",
         {KeyPress, 133, Mod3Mask, XK_Super_L},
         InputEvent{EventType::flagsChanged, 0, Modifier::option | Modifier::command}},
        {"Return is key 36", {KeyPress, 36, 0, XK_Return}, InputEvent{EventType::keyDown, KeyCode::returnKey, 0}},
        {"backslash with Super",
         {KeyPress, 51, Mod1Mask, XK_backslash},
         InputEvent{EventType::keyDown, KeyCode::backslash, Modifier::command}},
        {"an unnamed key matches no name", {KeyPress, 38, 0, XK_a}, InputEvent{EventType::keyDown, -1, 0}},
        {"a key release is no event", {KeyRelease, 36, 0, XK_Return}, std::nullopt},
        {"the left button", {ButtonPress, 1, Mod3Mask, 0}, InputEvent{EventType::leftMouseDown, 0, Modifier::option}},
        {"the right button", {ButtonPress, 3, 0, 0}, InputEvent{EventType::rightMouseDown, 0, 0}},
        {"the middle button and the wheel are not asked for", {ButtonPress, 2, 0, 0}, std::nullopt},
        {"a move", {MotionNotify, 0, Mod3Mask, 0}, InputEvent{EventType::mouseMoved, 0, Modifier::option}},
        {"a move with a button held is a drag", {MotionNotify, 0, Button1Mask, 0}, std::nullopt},
    };
    // One keyboard serves all the cases. That is sound because what it remembers between events
    // matters only to lock keys, and no case uses one.
    for (const auto& c : cases) {
        const auto got = keyboard.translate(c.event);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        // Both sides are empty at this point, so there is nothing to compare.
        if (!got) continue;
        EXPECT_EQ(got->type, c.expected->type) << c.name;
        EXPECT_EQ(got->keyCode, c.expected->keyCode) << c.name;
        EXPECT_EQ(got->modifierFlags, c.expected->modifierFlags) << c.name;
    }
}

TEST(X11Keyboard, CapsLockStaysOnAfterTheKeyComesUpUntilItIsPressedAgain) {
    X11Keyboard keyboard = unusualKeyboard();
    // Key code 66 is on the Lock row, so translate() gives an event for press and release alike
    // and the result can be dereferenced.
    auto flagsAfter = [&](int type, unsigned state) {
        return keyboard.translate({type, 66, state, XK_Caps_Lock})->modifierFlags;
    };
    EXPECT_EQ(flagsAfter(KeyPress, 0), Modifier::capsLock);
    EXPECT_EQ(flagsAfter(KeyRelease, LockMask), Modifier::capsLock);
    // The second press changes no flag; it records that the lock was already on, and the release
    // below clears it because of that.
    EXPECT_EQ(flagsAfter(KeyPress, LockMask), Modifier::capsLock);
    EXPECT_EQ(flagsAfter(KeyRelease, LockMask), 0u);
}

}  // namespace
}  // namespace orbel
