#include "backends/gnome/ShellEventMonitors.h"
#include "backends/gnome/ShellExtension.h"
#include "backends/gnome/ShellHotKeys.h"
#include "backends/gnome/ShellPermissions.h"
#include "backends/gnome/ShellPictureStream.h"
#include "backends/gnome/ShellScreenCapture.h"
#include "platform/Keyboard.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace orbel {
namespace {

constexpr std::uint32_t kColour = 0xff3366cc;

// Turns the default main context without blocking, so the deadline is looked at even when no event
// comes. The condition must be one that a callback on this thread, or an atomic set by another,
// can make true.
bool spinUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
    // Asked once more, so that a condition met in the last turn before the deadline still counts.
    return done();
}

// A bus of the test's own, on which this process owns the application's name as the application does; the
// extension's service, with a scripted shell, comes and goes.
class ShellExtensionTest : public ::testing::Test {
protected:
    // One bus serves the whole suite. It has to be up before the name is requested, because
    // g_test_dbus_up points the session bus address of this process at the new bus.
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
        // The colour travels as decimal text: 0xff3366cc becomes "4281558732". The last nullptr
        // ends the argument list.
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
    // The one-second limit below is half of kScreenshotTimeoutMs (2000 ms), so an answer that came
    // only through the time-out would fail the test.
    std::optional<ShellExtension::Picture> answer;
    extension.screenshot({0, 0, 10, 10}, 1, [&](ShellExtension::Picture got) { answer = got; });
    // Nothing is started for the missing name: the bus says so long before any time-out.
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }, std::chrono::seconds(1)));
    EXPECT_TRUE(std::holds_alternative<std::string>(*answer));
}

// An extension of an older interface on the bus, as after an upgrade before the next login: our name, its version.
// It answers from a thread of its own, since the client asks it with a blocking call.
TEST_F(ShellExtensionTest, AnOlderExtensionRunningIsNoExtension) {
    // Shared between the two threads: the service sets owned once it has the name, and the test
    // sets stop to end the service's loop.
    std::atomic<bool> owned = false, stop = false;
    std::thread old([&] {
        // GDBus delivers calls and name callbacks to the context that is the thread's default when
        // they are set up. The push must therefore come before the object is registered and the
        // name requested, or this thread's loop would never see them.
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        // A connection of its own rather than the process's shared one, so the service is a
        // separate peer on the bus and closing it does not touch the client.
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            g_test_dbus_get_bus_address(bus_),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        const std::string xml = std::string("<node><interface name='") + ShellExtension::kInterface +
                                "'><property name='Version' type='u' access='read'/></interface></node>";
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
        static const GDBusInterfaceVTable vtable{
            nullptr,
            +[](GDBusConnection*, const char*, const char*, const char*, const char*, GError**, gpointer) {
                // With kVersion at 2 this answers 1: the name, path and interface all match, and
                // only the version differs.
                return g_variant_new_uint32(ShellExtension::kVersion - 1);
            },
            nullptr, {}};
        // Registered before the name is requested, so that whoever sees the name appear already
        // finds the object behind it.
        g_dbus_connection_register_object(connection, ShellExtension::kObjectPath, node->interfaces[0], &vtable,
                                          nullptr, nullptr, nullptr);
        g_bus_own_name_on_connection(
            connection, ShellExtension::kBusName, G_BUS_NAME_OWNER_FLAGS_NONE,
            +[](GDBusConnection*, const char*, gpointer done) { *static_cast<std::atomic<bool>*>(done) = true; },
            nullptr, &owned, nullptr);
        while (!stop) g_main_context_iteration(context, FALSE);
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
        g_dbus_node_info_unref(node);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    });
    ASSERT_TRUE(spinUntil([&] { return owned.load(); }));
    {
        // The client lives in an inner scope and is gone before the service is told to stop, so
        // its blocking question always has the thread there to answer it.
        ShellExtension extension;
        ShellPermissions permissions(extension);
        EXPECT_FALSE(permissions.accessibilityTrusted());
        EXPECT_FALSE(permissions.screenCapturePreflight());
    }
    stop = true;
    old.join();
}

TEST_F(ShellExtensionTest, TheGestureArrivesAsTheCoreReadsItOnceTheExtensionAppears) {
    ShellExtension extension;
    ShellEventMonitors monitors(extension);
    std::vector<std::pair<EventType, ModifierFlags>> events;
    // All mask bits are set, so no kind of event is filtered out by the mask. Only type and
    // modifiers are kept, which is what the order of the gesture is judged by.
    ASSERT_TRUE(monitors.addGlobalMonitor(~EventMask{0}, [&](const InputEvent& event) {
        events.emplace_back(event.type, event.modifierFlags);
    }));
    EXPECT_FALSE(extension.answers());
    startStandIn();
    // The monitor was there before the extension: circling is switched on when it appears, and the gesture plays.
    ASSERT_TRUE(spinUntil([&] { return events.size() >= 3; })) << events.size();
    EXPECT_TRUE(extension.answers());
    // Option goes down, the pointer moves while it is held, and the release leaves no modifier
    // set.
    const std::vector<std::pair<EventType, ModifierFlags>> expected{{EventType::flagsChanged, Modifier::option},
                                                                    {EventType::mouseMoved, Modifier::option},
                                                                    {EventType::flagsChanged, 0}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(extension.lastPointer().x, 20);
    EXPECT_EQ(extension.lastPointer().y, 10);
}

TEST_F(ShellExtensionTest, HotKeysAndPicturesGoThroughTheExtension) {
    // The reverse order of the gesture test: here the service is started first and the client made
    // after it, and the wait covers the time until the service is on the bus.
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
    // The id is the caller's own pair from the registration, not the number the shell gave the
    // binding. ShellHotKeys has to translate one into the other.
    EXPECT_EQ(*pressed, (HotKeyId{42, 3}));

    // The picture is read from the pipes as it comes, after the answer; the stand-in's region width picks its end.
    const struct {
        const char* name;
        double regionWidth;
        int stripes;
        int width;  // asked for; the region is 30 high, drawn at half the width's height
        const char* error;
    } cases[] = {
        {"in three stripes, stacked from the top", 40, 3, 40, nullptr},
        {"scaled to the size asked for, as a capture of a scaled display is", 40, 1, 80, nullptr},
        {"cut short", 13, 2, 13, "could not be read"},
        {"never ended", 14, 2, 14, "in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ShellExtension::Picture> answer;
        extension.screenshot({100, 50, c.regionWidth, 30}, c.stripes,
                             [&](ShellExtension::Picture got) { answer = got; });
        ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
        // Even the two failing cases must get descriptors here: their fault shows only when the
        // pipes are read.
        ASSERT_TRUE(std::holds_alternative<std::vector<int>>(*answer)) << std::get<std::string>(*answer);
        ASSERT_EQ(std::get<std::vector<int>>(*answer).size(), std::size_t(c.stripes));
        std::optional<std::variant<Bitmap, PlatformError>> image;
        // Keeps the region's proportions: 40 wide gives 40 * 30 / 40 = 30 rows, and 80 wide gives
        // 80 * 30 / 40 = 60.
        const int height = c.width * 30 / int(c.regionWidth);
        // The 500 ms allowed for reading lie far below spinUntil's 20 seconds, so the case that
        // never ends is reported by the reader and not by the test's own limit.
        ShellPictureStream::read(std::get<std::vector<int>>(*answer), c.width, height, 500,
                                 [&](std::variant<Bitmap, PlatformError> got) { image = std::move(got); });
        ASSERT_TRUE(spinUntil([&] { return image.has_value(); }));
        if (c.error) {
            ASSERT_TRUE(std::holds_alternative<PlatformError>(*image));
            EXPECT_NE(std::get<PlatformError>(*image).description.find(c.error), std::string::npos);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Bitmap>(*image)) << std::get<PlatformError>(*image).description;
        const Bitmap& bitmap = std::get<Bitmap>(*image);
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, height);
        // The last pixel of the last row, so the bottom of the picture has to have arrived too.
        EXPECT_EQ(bitmap.at(c.width - 1, height - 1), kColour);
        if (c.stripes == 3) {
            // Three stripes of 30 rows are 10 rows each. Rows 0, 10 and 20 carry the stripe's
            // index in the low bits, so stripes stacked in the wrong order or at the wrong height
            // are caught.
            for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(bitmap.at(3, int(i) * 10), 0xff000000u | i) << i;
            EXPECT_EQ(bitmap.at(3, 11), kColour);
        }
    }
}

// A picture of a desktop of two displays side by side, at twice its points: the right half green, the left red.
std::vector<std::uint8_t> twoDisplayPicture() {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 800, 300);
    gdk_pixbuf_fill(pixbuf, 0xff0000ff);
    // A sub-pixbuf shares its parent's pixels, so filling it paints the right half of the whole
    // picture.
    GdkPixbuf* right = gdk_pixbuf_new_subpixbuf(pixbuf, 400, 0, 400, 300);
    gdk_pixbuf_fill(right, 0x00ff00ff);
    g_object_unref(right);
    gchar* png = nullptr;
    gsize length = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &png, &length, "png", nullptr, nullptr);
    std::vector<std::uint8_t> bytes(png, png + length);
    g_free(png);
    g_object_unref(pixbuf);
    return bytes;
}

TEST(ShellScreenCapture, ThePortalsWholeDesktopIsCutToTheRegionInItsOwnPixels) {
    const auto png = twoDisplayPicture();
    const Rect desktop{-200, 0, 400, 150};  // the left display sits left of the primary
    struct Case {
        Rect region;
        std::uint32_t first, last;
    };
    // The picture has 800 / 400 = 2 pixels to a point and starts at x = -200. The last region thus
    // covers columns (-10 + 200) * 2 = 380 up to 420, which is 40 by 20 pixels, just the size
    // asked for, with the colour changing at column 400 in its middle.
    const Case cases[] = {
        {{-200, 0, 100, 50}, 0xffff0000, 0xffff0000},  // on the left display
        {{50, 100, 150, 50}, 0xff00ff00, 0xff00ff00},  // on the primary
        {{-10, 0, 20, 10}, 0xffff0000, 0xff00ff00},    // across the seam
    };
    for (const Case& c : cases) {
        const auto image = ShellScreenCapture::crop(png, desktop, c.region, 40, 20);
        ASSERT_TRUE(std::holds_alternative<Bitmap>(image));
        const Bitmap& bitmap = std::get<Bitmap>(image);
        EXPECT_EQ(bitmap.at(0, 10), c.first) << c.region.x;
        EXPECT_EQ(bitmap.at(39, 10), c.last) << c.region.x;
    }
    // Three bytes that are no PNG must come back as an error.
    EXPECT_TRUE(std::holds_alternative<PlatformError>(ShellScreenCapture::crop({1, 2, 3}, desktop, desktop, 4, 4)));
}

TEST(ShellExtension, TheShellsStateOfTheExtensionSaysWhatTheUserMustDo) {
    const std::pair<std::optional<double>, ShellExtensionState> cases[] = {
        {std::nullopt, ShellExtensionState::notInstalled}, {99.0, ShellExtensionState::notInstalled},
        {1.0, ShellExtensionState::olderRunning},          {2.0, ShellExtensionState::disabled},
        {6.0, ShellExtensionState::disabled},              {3.0, ShellExtensionState::failed},
        {4.0, ShellExtensionState::outOfDate},
    };
    for (const auto& [shell, expected] : cases)
        EXPECT_EQ(ShellExtension::stateFor(false, shell), expected) << shell.value_or(-1);
    // An extension that answers counts as running whatever the shell says: the same 4.0 gave
    // outOfDate above.
    EXPECT_EQ(ShellExtension::stateFor(true, 4.0), ShellExtensionState::running);
}

TEST(ShellHotKeys, TheShellsAcceleratorsNameTheKeysTheCoreRegisters) {
    EXPECT_EQ(ShellHotKeys::acceleratorFor(KeyCode::backslash, HotKeyModifier::command), "<Super>backslash");
    EXPECT_EQ(ShellHotKeys::acceleratorFor(KeyCode::upArrow, HotKeyModifier::command | HotKeyModifier::shift),
              "<Super><Shift>Up");
}

}  // namespace
}  // namespace orbel
