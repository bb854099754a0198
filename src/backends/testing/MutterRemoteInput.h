#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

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
    // To a point of the desktop: into the top-left corner, where the pointer stops, then from there.
    void moveTo(double x, double y);

private:
    MutterRemoteInput(GDBusConnection* connection, std::string session);
    void notify(const char* method, GVariant* parameters);

    GDBusConnection* connection_;
    std::string session_;
};

}  // namespace orbel
