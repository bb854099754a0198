#pragma once

#include <functional>

namespace orbel {

// Runs `work` on a GLib worker thread, then `then` on the main context once it is done. `work` must touch nothing
// the main thread uses meanwhile.
void runOnWorkerThread(std::function<void()> work, std::function<void()> then);

}  // namespace orbel
