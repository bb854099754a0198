#include "backends/gnome/ShellEventMonitors.h"
#include "backends/gnome/ShellExtension.h"
#include "backends/gnome/ShellHotKeys.h"
#include "backends/gnome/ShellPermissions.h"
#include "backends/gnome/ShellScreenCapture.h"
#include "platform/Keyboard.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace orbel {
namespace {

constexpr std::uint32_t kColour = 0xff3366cc;

bool spinUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
    return done();
}

// A bus of the test's own, on which this process owns the application's name as the application does; the
// extension's service, with a scripted shell, comes and goes.
class ShellExtensionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
        g_bus_own_name(G_BUS_TYPE_SESSION, "com.orbel.Zizeriv", G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                       nullptr, nullptr, nullptr);
    }
    static void TearDownTestSuite() {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }
    void TearDown() override {
        if (!standIn_) return;
        g_subprocess_force_exit(standIn_);
        g_subprocess_wait(standIn_, nullptr, nullptr);
        g_object_unref(standIn_);
    }
    void startStandIn() {
        standIn_ = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, nullptr, ORBEL_GJS, ORBEL_SHELL_STAND_IN,
                                    std::to_string(kColour).c_str(), nullptr);
        ASSERT_NE(standIn_, nullptr);
    }

    static inline GTestDBus* bus_ = nullptr;
    GSubprocess* standIn_ = nullptr;
};

TEST_F(ShellExtensionTest, WithoutTheExtensionEverythingAnswersAtOnceThatItIsNotThere) {
    ShellExtension extension;
    ShellPermissions permissions(extension);
    ShellHotKeys hotKeys(extension);
    EXPECT_FALSE(permissions.accessibilityTrusted());
    EXPECT_FALSE(permissions.screenCapturePreflight());
    EXPECT_FALSE(hotKeys.registerHotKey(KeyCode::backslash, HotKeyModifier::command, {1, 1}));
    std::optional<std::variant<int, std::string>> answer;
    extension.screenshot({0, 0, 10, 10}, [&](std::variant<int, std::string> got) { answer = got; });
    // Nothing is started for the missing name: the bus says so long before any time-out.
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }, std::chrono::seconds(1)));
    EXPECT_TRUE(std::holds_alternative<std::string>(*answer));
}

TEST_F(ShellExtensionTest, TheGestureArrivesAsTheCoreReadsItOnceTheExtensionAppears) {
    ShellExtension extension;
    ShellEventMonitors monitors(extension);
    std::vector<std::pair<EventType, ModifierFlags>> events;
    ASSERT_TRUE(monitors.addGlobalMonitor(~EventMask{0}, [&](const InputEvent& event) {
        events.emplace_back(event.type, event.modifierFlags);
    }));
    EXPECT_FALSE(extension.answers());
    startStandIn();
    // The monitor was there before the extension: circling is switched on when it appears, and the gesture plays.
    ASSERT_TRUE(spinUntil([&] { return events.size() >= 3; })) << events.size();
    EXPECT_TRUE(extension.answers());
    const std::vector<std::pair<EventType, ModifierFlags>> expected{{EventType::flagsChanged, Modifier::option},
                                                                    {EventType::mouseMoved, Modifier::option},
                                                                    {EventType::flagsChanged, 0}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(extension.lastPointer().x, 20);
    EXPECT_EQ(extension.lastPointer().y, 10);
}

TEST_F(ShellExtensionTest, HotKeysAndPicturesGoThroughTheExtension) {
    startStandIn();
    ShellExtension extension;
    ASSERT_TRUE(spinUntil([&] { return extension.answers(); }));
    ShellHotKeys hotKeys(extension);
    std::optional<HotKeyId> pressed;
    hotKeys.installHandler([&](const HotKeyPress& press) {
        pressed = press.id;
        return HotKeyAnswer::handled;
    });
    ASSERT_TRUE(hotKeys.registerHotKey(KeyCode::backslash, HotKeyModifier::command, {42, 3}));
    ASSERT_TRUE(spinUntil([&] { return pressed.has_value(); }));
    EXPECT_EQ(*pressed, (HotKeyId{42, 3}));

    std::optional<std::variant<int, std::string>> answer;
    extension.screenshot({100, 50, 40, 30}, [&](std::variant<int, std::string> got) { answer = got; });
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<int>(*answer)) << std::get<std::string>(*answer);
    // Scaled to the size asked for, as a capture of a scaled display is.
    const auto image = ShellScreenCapture::decode(std::get<int>(*answer), 80, 60);
    ASSERT_TRUE(std::holds_alternative<Bitmap>(image));
    const Bitmap& bitmap = std::get<Bitmap>(image);
    EXPECT_EQ(bitmap.width, 80);
    EXPECT_EQ(bitmap.height, 60);
    EXPECT_EQ(bitmap.at(0, 0), kColour);
    EXPECT_EQ(bitmap.at(79, 59), kColour);
}

TEST(ShellHotKeys, TheShellsAcceleratorsNameTheKeysTheCoreRegisters) {
    EXPECT_EQ(ShellHotKeys::acceleratorFor(KeyCode::backslash, HotKeyModifier::command), "<Super>backslash");
    EXPECT_EQ(ShellHotKeys::acceleratorFor(KeyCode::upArrow, HotKeyModifier::command | HotKeyModifier::shift),
              "<Super><Shift>Up");
}

}  // namespace
}  // namespace orbel
