#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace orbel {

// sway's IPC socket ($SWAYSOCK), in i3's binary protocol: commands answered on one connection, and the events
// subscribed to read from another as they arrive, on the main loop.
class SwayIpc {
public:
    static constexpr std::uint32_t kRunCommand = 0;
    static constexpr std::uint32_t kSubscribe = 2;
    static constexpr std::uint32_t kGetVersion = 7;
    static constexpr std::uint32_t kBindingEvent = 0x80000005;

    // None without a sway session or when its socket does not answer.
    static std::unique_ptr<SwayIpc> connect(const std::string& socketPath);
    ~SwayIpc();
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    // The reply's payload; none when the socket failed.
    std::optional<nlohmann::json> request(std::uint32_t type, const std::string& payload);
    // Runs sway commands; answers whether every one of them succeeded.
    bool run(const std::string& commands);
    // Binding events from now on, each with its payload.
    bool subscribeToBindings(std::function<void(const nlohmann::json&)> onBinding);

private:
    SwayIpc(std::string path, int commandSocket) : path_(std::move(path)), commands_(commandSocket) {}
    void readEvents();

    std::string path_;
    int commands_ = -1;
    int events_ = -1;
    unsigned watch_ = 0;
    std::string pending_;
    std::function<void(const nlohmann::json&)> onBinding_;
};

}  // namespace orbel
