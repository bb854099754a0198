#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orbel {

// Left and right button presses anywhere on the X11 desktop, seen through the RECORD extension on connections of
// its own and delivered on the GLib main context. Presses over this application's own windows are left out, so
// that handlers hear only clicks that go to other applications. Recording starts with the first handler and stops
// with the last.
class XRecordClickMonitor {
public:
    XRecordClickMonitor();
    ~XRecordClickMonitor();
    XRecordClickMonitor(const XRecordClickMonitor&) = delete;
    XRecordClickMonitor& operator=(const XRecordClickMonitor&) = delete;

    // None when the server cannot record (no RECORD extension, not X11).
    std::optional<std::uint64_t> add(std::function<void()> handler);
    void remove(std::uint64_t handle);
    std::size_t handlerCount() const { return handlers_.size(); }

private:
    struct Recording;

    void pressed(int button);

    std::unique_ptr<Recording> recording_;
    std::map<std::uint64_t, std::function<void()>> handlers_;
    std::uint64_t next_ = 1;
};

}  // namespace orbel
