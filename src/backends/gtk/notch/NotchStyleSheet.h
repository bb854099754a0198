#pragma once

#include <string>

namespace orbel {

// The island's look for GTK: sizes, colours, weights and opacities of its texts, surfaces and buttons. Every rule
// is scoped to the island's window, so the desktop's other windows keep their theme.
std::string notchStyleSheet();

}  // namespace orbel
