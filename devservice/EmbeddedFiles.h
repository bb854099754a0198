#pragma once

#include <optional>
#include <string_view>

namespace orbel::devservice {

// Files built into the binary (the HUD page and the study catalog), so that it runs from any working directory.
std::optional<std::string_view> embeddedFile(std::string_view name);

}  // namespace orbel::devservice
