#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace orbel {

// Modifier bits of a hot-key registration.
namespace HotKeyModifier {
constexpr std::uint32_t command = 256;
constexpr std::uint32_t shift = 512;
constexpr std::uint32_t option = 2048;
constexpr std::uint32_t control = 4096;
}  // namespace HotKeyModifier

constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return std::uint32_t(static_cast<unsigned char>(code[0])) << 24 |
           std::uint32_t(static_cast<unsigned char>(code[1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(code[2])) << 8 | std::uint32_t(static_cast<unsigned char>(code[3]));
}

struct HotKeyId {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    friend bool operator==(const HotKeyId&, const HotKeyId&) = default;
};

// A registered hot key was pressed; the identifier is absent when the platform could not read it.
struct HotKeyPress {
    std::optional<HotKeyId> id;
};

enum class HotKeyAnswer { handled, notHandled };

using HotKeyHandlerRef = int;
using HotKeyRef = int;

// System-wide key combinations that reach this application whichever window has focus, and then no other.
// Handlers run on the main loop, the latest installed first, until one answers handled.
class HotKeys {
public:
    virtual ~HotKeys() = default;

    virtual std::optional<HotKeyHandlerRef> installHandler(std::function<HotKeyAnswer(const HotKeyPress&)> handler) = 0;
    virtual void removeHandler(HotKeyHandlerRef handler) = 0;
    // `keyCode` as in Keyboard.h, `modifiers` from HotKeyModifier. None when the combination cannot be had, for
    // instance because another program holds it.
    virtual std::optional<HotKeyRef> registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) = 0;
    virtual void unregisterHotKey(HotKeyRef hotKey) = 0;
};

}  // namespace orbel
