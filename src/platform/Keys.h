#pragma once

#include <cstdint>

namespace orbel {

// Key codes and modifier bits as the core speaks them; backends translate their own keys into these.
namespace keys {
constexpr int kBackslash = 42;
constexpr int kEscape = 53;
constexpr int kLeftArrow = 123;
constexpr int kRightArrow = 124;
constexpr int kDownArrow = 125;
constexpr int kUpArrow = 126;
}  // namespace keys

namespace modifiers {
constexpr std::uint64_t kCapsLock = 1ull << 16;
constexpr std::uint64_t kShift = 1ull << 17;
constexpr std::uint64_t kControl = 1ull << 18;
constexpr std::uint64_t kOption = 1ull << 19;
constexpr std::uint64_t kCommand = 1ull << 20;
}  // namespace modifiers

struct KeyPress {
    int keyCode = 0;
    std::uint64_t modifierFlags = 0;
};

}  // namespace orbel
