#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace orbel {

// The keyboard and pointer of a Mutter remote-desktop session on the session bus, as the GNOME tests drive the
// shell: keys by keysym stay held until released, the pointer moves by offsets. Every call returns once Mutter has
// taken it. The session ends with the object.
class MutterRemoteInput {
public:
    // Empty, with the reason, when the shell offers no remote desktop.
    static std::unique_ptr<MutterRemoteInput> start(std::string& error);
    ~MutterRemoteInput();
    MutterRemoteInput(const MutterRemoteInput&) = delete;
    MutterRemoteInput& operator=(const MutterRemoteInput&) = delete;

    void key(unsigned keysym, bool down);
    void move(double dx, double dy);
    // To a point of the desktop by one move from where the shell has the pointer (read through its Eval, open to
    // tests), not by way of a corner: the top-left one is the shell's hot corner, which opens the overview and
    // whose barriers stop the pointer's way out. Answers whether the pointer got there.
    bool moveTo(double x, double y);

private:
    MutterRemoteInput(GDBusConnection* connection, std::string session);
    void notify(const char* method, GVariant* parameters);
    std::optional<std::pair<double, double>> pointer() const;

    GDBusConnection* connection_;
    std::string session_;
};

}  // namespace orbel
