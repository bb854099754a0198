// In a headless GNOME Shell without our extension: the region comes from the desktop portal's picture of the whole
// screen, and the portal's file is gone once it is read.
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/gnome/ShellExtension.h"
#include "backends/gnome/ShellScreenCapture.h"
#include "backends/testing/DesktopTesting.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace orbel {
namespace {

bool spinUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
    return done();
}

// What the portal stores when the user answers its question with Allow: screenshots for programs outside a sandbox.
void allowScreenshots() {
    const char* yes[] = {"yes", nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr), "org.freedesktop.impl.portal.PermissionStore",
        "/org/freedesktop/impl/portal/PermissionStore", "org.freedesktop.impl.portal.PermissionStore",
        "SetPermission", g_variant_new("(sbss^as)", "screenshot", TRUE, "screenshot", "", yes),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
}

std::size_t picturesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        count += entry.path().extension() == ".png";
    return count;
}

TEST(ShellPortalCapture, theRegionIsCutFromThePortalsPictureAndItsFileRemoved) {
    allowScreenshots();
    // Our own full-screen window of one colour: the portal's picture shows every window, ours too.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "window { background: #3366cc; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_window_fullscreen(GTK_WINDOW(window));
    gtk_widget_show(window);
    ASSERT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(window); }));

    GlibMainLoop mainLoop;
    ShellExtension extension;
    ASSERT_FALSE(extension.answers());
    // The shell serves its extensions' states a moment after its display is up (and after it owns its name).
    EXPECT_TRUE(spinUntil([&] { return extension.shellState() == ShellExtensionState::notInstalled; },
                          std::chrono::seconds(30)))
        << "as the shell itself says";
    ShellScreenCapture capture(mainLoop, extension);
    const std::filesystem::path home = g_get_home_dir();
    // The shell paints the window a few frames after it maps: ask until the picture is all of it.
    std::optional<Bitmap> picture;
    int taken = 0;
    ASSERT_TRUE(spinUntil([&] {
        if (picture && picture->pixels.front() == 0xff3366cc && picture->pixels.back() == 0xff3366cc) return true;
        std::optional<std::variant<Bitmap, PlatformError>> answer;
        capture.captureImage({0, {300, 200, 400, 300}, 200, 150, {}}, [&] { ++taken; },
                             [&](std::variant<Bitmap, PlatformError> image) { answer = std::move(image); });
        if (!spinUntil([&] { return answer.has_value(); })) return true;
        if (auto* error = std::get_if<PlatformError>(&*answer)) ADD_FAILURE() << error->description;
        if (auto* bitmap = std::get_if<Bitmap>(&*answer)) picture = std::move(*bitmap);
        return !picture;
    }));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 200);
    EXPECT_EQ(picture->height, 150);
    std::size_t off = 0;
    for (std::uint32_t pixel : picture->pixels) off += pixel != 0xff3366cc;
    EXPECT_EQ(off, 0u);
    EXPECT_GE(taken, 1);
    EXPECT_EQ(picturesIn(home), 0u) << "the portal's file is left in " << home;
    gtk_widget_destroy(window);
    g_object_unref(css);
}

}  // namespace
}  // namespace orbel

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The shell starts beside this program: its display, then its screenshot service.
    const auto ready = [] {
        return std::filesystem::exists(std::filesystem::path(g_get_user_runtime_dir()) / "wayland-0") &&
               orbel::testing::sessionNameOwned("org.gnome.Shell.Screenshot");
    };
    if (!orbel::spinUntil(ready) || !gtk_init_check(&argc, &argv)) {
        fprintf(stderr, "no GNOME Shell came up\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
