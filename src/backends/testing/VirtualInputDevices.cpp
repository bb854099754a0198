/*
 * Plays a person's mouse and keyboard to a Wayland compositor. connect() collects the globals in
 * one roundtrip, asks for the layout of each output, compiles a US keymap and creates the devices.
 * Events go through KWin's fake input when it is bound, otherwise through the wlroots virtual
 * pointer and keyboard, and each is followed by a roundtrip so that the compositor has handled it
 * when the call returns. Text and key names are turned into keycodes by searching the keymap. Held
 * keys and buttons are remembered so that the destructor can release them.
 */
#include "backends/testing/VirtualInputDevices.h"

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

namespace orbel {

namespace {

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t version) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, version));
}

// The keymap goes to the compositor as a file.
int keymapFile(const char* text) {
    // The terminating NUL is part of the file, and connect() announces the same size to the
    // compositor.
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("orbel-keymap", MFD_CLOEXEC);
    if (fd < 0) return -1;
    // A short write counts as a failure too, since a cut-off keymap would be useless.
    if (write(fd, text, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// Called for each global while connect() waits in its first roundtrip; data is the object being
// built. Of several seats the first is kept, while every output is.
void VirtualInputDevices::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                 std::uint32_t version) {
    auto* self = static_cast<VirtualInputDevices*>(data);
    const std::string kind = interface;
    if (kind == wl_seat_interface.name && !self->seat_) {
        self->seat_ = bind<wl_seat>(registry, name, &wl_seat_interface, 1);
    } else if (kind == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->output = bind<wl_output>(registry, name, &wl_output_interface, std::min(version, 2u));
        self->outputs_.push_back(std::move(output));
    } else if (kind == zxdg_output_manager_v1_interface.name) {
        self->outputManager_ = bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, 2);
    } else if (kind == zwlr_virtual_pointer_manager_v1_interface.name) {
        self->pointerManager_ =
            bind<zwlr_virtual_pointer_manager_v1>(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (kind == zwp_virtual_keyboard_manager_v1_interface.name) {
        self->keyboardManager_ =
            bind<zwp_virtual_keyboard_manager_v1>(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    } else if (kind == org_kde_kwin_fake_input_interface.name && version >= 4) {
        self->fakeInput_ = bind<org_kde_kwin_fake_input>(registry, name, &org_kde_kwin_fake_input_interface, 4);
    }
}

std::unique_ptr<VirtualInputDevices> VirtualInputDevices::connect(std::string& error) {
    std::unique_ptr<VirtualInputDevices> devices(new VirtualInputDevices);
    devices->display_ = wl_display_connect(nullptr);
    if (!devices->display_) {
        error = "no Wayland display to connect to";
        return nullptr;
    }
    // libwayland keeps the pointer to a listener and not a copy, so both listeners are static.
    static const wl_registry_listener registryListener{&VirtualInputDevices::global,
                                                       [](void*, wl_registry*, std::uint32_t) {}};
    devices->registry_ = wl_display_get_registry(devices->display_);
    wl_registry_add_listener(devices->registry_, &registryListener, devices.get());
    // The globals arrive during this roundtrip; before it the members tested below are still
    // unset.
    devices->roundtrip();
    const bool virtualDevices = devices->seat_ && devices->pointerManager_ && devices->keyboardManager_;
    // Either way of sending input is enough, but the output layout is required with both.
    if ((!virtualDevices && !devices->fakeInput_) || !devices->outputManager_) {
        error = "the compositor offers no virtual pointer and keyboard, no fake input, or no output layout";
        return nullptr;
    }

    static const zxdg_output_v1_listener outputListener{
        [](void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
            auto* output = static_cast<Output*>(data);
            output->x = x;
            output->y = y;
        },
        [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
            auto* output = static_cast<Output*>(data);
            output->width = width;
            output->height = height;
        },
        [](void*, zxdg_output_v1*) {}, [](void*, zxdg_output_v1*, const char*) {},
        [](void*, zxdg_output_v1*, const char*) {}};
    for (auto& output : devices->outputs_) {
        output->logical = zxdg_output_manager_v1_get_xdg_output(devices->outputManager_, output->output);
        // The listener holds the Output's address, which stays valid because the vector stores
        // pointers. Positions and sizes arrive in the roundtrip that ends connect(), on either
        // path.
        zxdg_output_v1_add_listener(output->logical, &outputListener, output.get());
    }

    devices->xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The evdev rules number keys as the kernel does plus 8, which sendKey() depends on when it
    // subtracts 8.
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    devices->keymap_ = xkb_keymap_new_from_names(devices->xkb_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!devices->keymap_) {
        error = "no US keymap to type with";
        return nullptr;
    }
    devices->state_ = xkb_state_new(devices->keymap_);
    if (!virtualDevices) {
        org_kde_kwin_fake_input_authenticate(devices->fakeInput_, "Orbel Zizeriv tests", "a person's hands in tests");
        devices->roundtrip();
        return devices;
    }
    devices->pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(devices->pointerManager_, devices->seat_);
    devices->keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(devices->keyboardManager_, devices->seat_);
    char* text = xkb_keymap_get_as_string(devices->keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
    const int fd = keymapFile(text);
    const auto size = static_cast<std::uint32_t>(std::strlen(text) + 1);
    free(text);
    if (fd < 0) {
        error = "the keymap could not be written";
        return nullptr;
    }
    // The keymap has to reach the compositor before the first key, which the protocol refuses
    // without one. libwayland duplicates the descriptor when it queues the request, so ours can be
    // closed straight after.
    zwp_virtual_keyboard_v1_keymap(devices->keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    close(fd);
    devices->roundtrip();
    return devices;
}

// Also runs when connect() gives up halfway, hence the null checks. The releases come first, as
// they need the connection, the devices and the xkb state. The last roundtrip lets the compositor
// process the requests before the disconnect.
VirtualInputDevices::~VirtualInputDevices() {
    if (!display_) return;
    releaseAll();
    if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
    if (fakeInput_) org_kde_kwin_fake_input_destroy(fakeInput_);
    if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
    for (auto& output : outputs_) {
        if (output->logical) zxdg_output_v1_destroy(output->logical);
        wl_output_destroy(output->output);
    }
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
}

// Releases the latest press first. The loops end because sendKey() and button() take the entry off
// the list before they send.
void VirtualInputDevices::releaseAll() {
    while (!heldKeys_.empty()) sendKey(heldKeys_.back(), false);
    while (!heldButtons_.empty()) button(heldButtons_.back(), false);
}

std::uint32_t VirtualInputDevices::now() {
    using namespace std::chrono;
    // The protocol wants milliseconds from an arbitrary start. The cast to 32 bits wraps after
    // about 49.7 days.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void VirtualInputDevices::roundtrip() { wl_display_roundtrip(display_); }

void VirtualInputDevices::moveTo(double x, double y) {
    if (fakeInput_) {
        org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput_, wl_fixed_from_double(x), wl_fixed_from_double(y));
        roundtrip();
        return;
    }
    // An absolute position is a fraction of the layout's bounding box.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    // Outputs of 1920x1080 at (0, 0) and 1280x1024 at (1920, 0) give a box from (0, 0) to (3200,
    // 1080). Its origin may be negative when an output lies left of or above zero.
    for (const auto& output : outputs_) {
        left = std::min(left, output->x);
        top = std::min(top, output->y);
        right = std::max(right, output->x + output->width);
        bottom = std::max(bottom, output->y + output->height);
    }
    // Without outputs the bounds keep their starting values and this returns before they are
    // subtracted.
    if (left >= right || top >= bottom) return;
    // Extents in hundredths keep fractional positions.
    const auto along = [](double value, int from, int to) {
        // In a box 3200 wide from 0, x = 2000.5 becomes 200050 of 320000. A position outside is
        // held at the edge: 5000 becomes 3199, the last pixel, and is sent as 319900.
        return static_cast<std::uint32_t>(std::lround(std::clamp(value - from, 0.0, double(to - from - 1)) * 100));
    };
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, now(), along(x, left, right), along(y, top, bottom),
                                            static_cast<std::uint32_t>((right - left) * 100),
                                            static_cast<std::uint32_t>((bottom - top) * 100));
    // The frame closes the group of pointer events, so that the compositor passes them on
    // together.
    zwlr_virtual_pointer_v1_frame(pointer_);
    roundtrip();
}

bool VirtualInputDevices::button(int number, bool pressed) {
    static constexpr std::uint32_t kButtons[] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT};
    // Buttons are 1 left, 2 middle and 3 right; any other number sends nothing.
    if (number < 1 || number > 3) return false;
    // Erasing before adding keeps a number in the list at most once, even when it is pressed
    // twice, so one release clears it.
    std::erase(heldButtons_, number);
    if (pressed) heldButtons_.push_back(number);
    const auto state = pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
    if (fakeInput_) {
        org_kde_kwin_fake_input_button(fakeInput_, kButtons[number - 1], state);
        roundtrip();
        return true;
    }
    zwlr_virtual_pointer_v1_button(pointer_, now(), kButtons[number - 1], state);
    zwlr_virtual_pointer_v1_frame(pointer_);
    roundtrip();
    return true;
}

// Looks through the first layout only, unshifted level before shifted, and the lowest keycode
// wins. For "a" it gives that key with shifted false, for "A" the same key with shifted true.
// Level 1 is taken to mean Shift.
std::optional<VirtualInputDevices::KeyPosition> VirtualInputDevices::find(std::uint32_t keysym) const {
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= last; ++code) {
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap_, code, 0, level, &syms);
            // A level that yields several keysyms at once is no match for a single one.
            if (count == 1 && syms[0] == keysym) return KeyPosition{code, level == 1};
        }
    }
    return std::nullopt;
}

void VirtualInputDevices::sendKey(std::uint32_t keycode, bool pressed) {
    // Evdev codes are XKB's less 8.
    const auto state = pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED;
    // As with buttons, a key stands in the list once at most. The list holds XKB keycodes, which
    // releaseAll() hands back to this method unchanged.
    std::erase(heldKeys_, keycode);
    if (pressed) heldKeys_.push_back(keycode);
    if (fakeInput_) {
        org_kde_kwin_fake_input_keyboard_key(fakeInput_, keycode - 8, state);
        roundtrip();
        return;
    }
    // The state goes with the key, as a keyboard's driver sends both.
    zwp_virtual_keyboard_v1_key(keyboard_, now(), keycode - 8, state);
    // The local state works out which modifiers are in force after this key. While Shift is down
    // its bit is in the depressed mask sent next, and that is what makes a following "a" an "A".
    xkb_state_update_key(state_, keycode, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    roundtrip();
}

// Takes xkb names such as "Return" or "Shift_L". Whether the symbol needs Shift is ignored: "A"
// presses the same key as "a", and the caller holds Shift itself. False means that nothing was
// sent.
bool VirtualInputDevices::key(const std::string& keysymName, bool pressed) {
    const xkb_keysym_t keysym = xkb_keysym_from_name(keysymName.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (keysym == XKB_KEY_NoSymbol) return false;
    const auto position = find(keysym);
    if (!position) return false;
    sendKey(position->keycode, pressed);
    return true;
}

// Stops at the first character that the keymap lacks or that is cut short. What came before it has
// been typed already, so false does not mean that nothing was sent.
bool VirtualInputDevices::type(const std::string& text) {
    const auto shift = find(XKB_KEY_Shift_L);
    std::size_t at = 0;
    while (at < text.size()) {
        // One UTF-8 sequence at a time.
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (at + length > text.size()) return false;
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes. For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9.
        std::uint32_t codepoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t i = 1; i < length; ++i) codepoint = (codepoint << 6) | (text[at + i] & 0x3F);
        at += length;
        const auto position = find(xkb_utf32_to_keysym(codepoint));
        // Checked before any key goes down, so a refused character leaves none held.
        if (!position || (position->shifted && !shift)) return false;
        // Shift goes down before the key and up after it, so that the key is read at its shifted
        // level and the next character starts without Shift.
        if (position->shifted) sendKey(shift->keycode, true);
        sendKey(position->keycode, true);
        sendKey(position->keycode, false);
        if (position->shifted) sendKey(shift->keycode, false);
    }
    return true;
}

}  // namespace orbel
