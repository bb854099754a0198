#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_output;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct zxdg_output_manager_v1;
struct org_kde_kwin_fake_input;
struct zxdg_output_v1;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace orbel {

// A pointer and a keyboard of a compositor's seat, as a person's hands would use them: keys stay held between calls
// until released, so that the compositor's bindings and the clients see Alt held while the pointer moves. On a
// wlroots compositor they are a virtual pointer and keyboard, whose modifier state is sent with every key; on KWin
// its fake input, which keeps the state itself and lets in only the programs its desktop files name. Positions are in the compositor's logical layout
// coordinates. Every call returns once the compositor has handled it. What is still held at the end is released.
class VirtualInputDevices {
public:
    // Connects to WAYLAND_DISPLAY; empty when the compositor offers neither way in.
    static std::unique_ptr<VirtualInputDevices> connect(std::string& error);
    ~VirtualInputDevices();
    VirtualInputDevices(const VirtualInputDevices&) = delete;
    VirtualInputDevices& operator=(const VirtualInputDevices&) = delete;

    void moveTo(double x, double y);
    // 1 left, 2 middle, 3 right.
    bool button(int number, bool pressed);
    // An XKB key name ("Alt_L", "a", "backslash"); false when the keymap has no such key.
    bool key(const std::string& keysymName, bool pressed);
    // Presses and releases the keys of UTF-8 text, with Shift where a character needs it.
    bool type(const std::string& text);
    // Lets go of every key and button still held.
    void releaseAll();

private:
    VirtualInputDevices() = default;
    // One output's place in the layout, as xdg-output reports it.
    struct Output {
        wl_output* output = nullptr;
        zxdg_output_v1* logical = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct KeyPosition {
        std::uint32_t keycode = 0;
        bool shifted = false;
    };
    std::optional<KeyPosition> find(std::uint32_t keysym) const;
    void sendKey(std::uint32_t keycode, bool pressed);
    void roundtrip();
    static std::uint32_t now();

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* pointerManager_ = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager_ = nullptr;
    zxdg_output_manager_v1* outputManager_ = nullptr;
    org_kde_kwin_fake_input* fakeInput_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<std::uint32_t> heldKeys_;
    std::vector<int> heldButtons_;
};

}  // namespace orbel
