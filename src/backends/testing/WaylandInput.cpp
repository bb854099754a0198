// orbel_wayland_input [STEP...]: a person's hands on a Wayland compositor (virtual pointer and keyboard, or KWin's fake
// input), for the tests on headless sway and KWin. The steps come one per argument or, without arguments, one per
// line of input, and each is answered "ok" (or "error: …") once the compositor has handled it, so that one process
// holds keys across steps:
//   move X Y          pointer to (X, Y) in the layout's logical coordinates
//   down N | up N | click N                        button 1 left, 2 middle, 3 right
//   keydown KEY | keyup KEY | key KEY[+KEY…]       XKB key names: Alt_L, Super_L, backslash, Escape, a
//   type TEXT         the rest of the line, with Shift where it is needed
//   sleep SECONDS
//   lift              lets go of every key and button still held
// Keys and buttons still held at the end are released.
#include "backends/testing/VirtualInputDevices.h"

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

std::string run(orbel::VirtualInputDevices& devices, const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "move") {
        double x = 0, y = 0;
        if (!(words >> x >> y)) return "move needs X and Y";
        devices.moveTo(x, y);
        return "";
    }
    if (verb == "down" || verb == "up" || verb == "click") {
        int number = 0;
        words >> number;
        const bool known = verb == "up" ? devices.button(number, false) : devices.button(number, true);
        if (!known) return "no button " + std::to_string(number);
        if (verb == "click") devices.button(number, false);
        return "";
    }
    if (verb == "keydown" || verb == "keyup" || verb == "key") {
        std::string chord;
        words >> chord;
        std::vector<std::string> keys;
        std::istringstream parts(chord);
        for (std::string part; std::getline(parts, part, '+');) keys.push_back(part);
        if (keys.empty()) return verb + " needs a key";
        for (const std::string& key : keys) {
            if (verb != "keyup" && !devices.key(key, true)) return "no key " + key;
        }
        if (verb == "keydown") return "";
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            if (!devices.key(*key, false)) return "no key " + *key;
        }
        return "";
    }
    if (verb == "type") {
        std::string text;
        std::getline(words, text);
        if (!text.empty() && text.front() == ' ') text.erase(0, 1);
        return devices.type(text) ? "" : "cannot type " + text;
    }
    if (verb == "lift") {
        devices.releaseAll();
        return "";
    }
    if (verb == "sleep") {
        double seconds = 0;
        words >> seconds;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return "";
    }
    return "unknown step: " + line;
}

bool answer(orbel::VirtualInputDevices& devices, const std::string& line) {
    if (line.find_first_not_of(" \t") == std::string::npos) return true;
    const std::string error = run(devices, line);
    std::cout << (error.empty() ? "ok" : "error: " + error) << std::endl;
    return error.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto devices = orbel::VirtualInputDevices::connect(error);
    if (!devices) {
        std::cerr << "orbel_wayland_input: " << error << std::endl;
        return 1;
    }
    bool ok = true;
    if (argc > 1) {
        for (int i = 1; i < argc && ok; ++i) ok = answer(*devices, argv[i]);
    } else {
        for (std::string line; std::getline(std::cin, line);) ok = answer(*devices, line) && ok;
    }
    return ok ? 0 : 1;
}
