#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orbel {

// The whole screen through the desktop portal's Screenshot, asked for without a dialog (interactive false). The
// portal answers at once once the user has allowed this application screenshots (GNOME's portal asks the first
// time and remembers); it writes the picture to a file of its own that everyone may read, so the file is read and
// removed as soon as the answer names it, whenever that answer comes. No answer within the time-out is a failure.
class PortalScreenshot {
public:
    static constexpr int kTimeoutMs = 60000;  // the first time a person reads the portal's question

    // The picture file's bytes, or why there are none, later on the main loop.
    using Outcome = std::variant<std::vector<std::uint8_t>, std::string>;
    using Done = std::function<void(Outcome)>;

    void take(Done done);

    // Reads the portal's file and removes it: its bytes, or none when it cannot be read.
    static Outcome readAndRemove(const char* uri);

private:
    struct Request;
    static void answered(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                         gpointer request);
    static void deliver(Request* request, Outcome outcome);
    static void finish(Request* request, Outcome outcome);

    // Questions still open when this goes answer nobody.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orbel
