#pragma once

#include <functional>
#include <string>

namespace orbel::testing {

// Runs the GLib main context until `done` answers true or `seconds` pass; answers whether it became true.
bool spinUntil(const std::function<bool()>& done, double seconds = 5);
// Runs a command line through /bin/sh and answers its exit status (tests only: xdotool and friends).
int shell(const std::string& command);

}  // namespace orbel::testing
