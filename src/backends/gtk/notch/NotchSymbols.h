#pragma once

#include <string>

namespace orbel {

// The desktop's symbolic icon for a symbol name of the island's views; an unknown name maps to a generic icon.
std::string desktopIconFor(const std::string& symbolName);

}  // namespace orbel
