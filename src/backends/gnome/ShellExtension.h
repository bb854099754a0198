#pragma once

#include "backends/freedesktop/LinuxPlatformTerms.h"
#include "platform/Geometry.h"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orbel {

// Our GNOME Shell extension, over its interface on the session bus. It serves only the owner of the application's
// name, and its reports come to that owner alone. Every call has a short time-out and none is started on its own
// behalf (no auto-start), so a session without the extension answers at once that it is not there.
class ShellExtension {
public:
    static constexpr const char* kUuid = "zizeriv@orbel.com";
    static constexpr const char* kBusName = "com.orbel.Zizeriv.Shell";
    static constexpr const char* kObjectPath = "/com/orbel/Zizeriv/Shell";
    static constexpr const char* kInterface = "com.orbel.Zizeriv.Shell1";
    static constexpr std::uint32_t kVersion = 2;
    static constexpr int kCallTimeoutMs = 500;
    static constexpr int kScreenshotTimeoutMs = 2000;

    // On the session bus's shared connection, where the application owns its name.
    ShellExtension();
    ~ShellExtension();
    ShellExtension(const ShellExtension&) = delete;
    ShellExtension& operator=(const ShellExtension&) = delete;

    // The extension of our interface's version is running in the shell and serving us.
    bool answers() const { return answers_; }
    // How the shell holds the extension, asked of the shell itself when it does not answer.
    ShellExtensionState shellState() const;
    // From whether ours answers and the state the shell gives for its uuid (none when it knows no such uuid).
    static ShellExtensionState stateFor(bool answers, std::optional<double> shellState);

    void setCircling(bool enabled);
    void place(const char* title, Point desktopOrigin, bool above);
    void activate(const char* title);
    std::optional<std::uint32_t> bindHotKey(const std::string& accelerator);
    void unbindHotKey(std::uint32_t id);
    // The read ends of a region's picture, or why there is none. The answer comes as soon as the shell has the
    // pixels; the shell then writes the PNG of each of `stripes` horizontal stripes, from the top, into a pipe of
    // its own, which ends with it. The caller owns the descriptors.
    using Picture = std::variant<std::vector<int>, std::string>;
    void screenshot(const Rect& desktopRegion, int stripes, std::function<void(Picture)> done);

    // Where the extension last saw the pointer, in desktop coordinates.
    Point lastPointer() const { return lastPointer_; }

    std::function<void(Point)> onGestureBegan;
    std::function<void(Point)> onGesturePoint;
    std::function<void(Point)> onGestureEnded;
    std::function<void()> onGestureCancelled;
    std::function<void(std::uint32_t)> onHotKeyPressed;
    std::function<void()> onAnswersChanged;

private:
    void checkVersion();
    void call(const char* method, GVariant* parameters);
    static void signalArrived(GDBusConnection*, const char*, const char*, const char*, const char* name,
                              GVariant* parameters, gpointer self);

    GDBusConnection* connection_ = nullptr;
    GCancellable* cancellable_ = g_cancellable_new();
    guint watch_ = 0;
    guint subscription_ = 0;
    bool answers_ = false;
    Point lastPointer_;
};

}  // namespace orbel
