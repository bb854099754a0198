#pragma once

#include "platform/LoginItem.h"

#include <string>

namespace orbel {

// Start at login as the freedesktop autostart rule has it: a desktop entry in the user's autostart folder. The entry
// starts `command` (a program path, quoted as the rule asks); removing it, or a desktop that marks it hidden or
// disabled, turns start at login off.
class XdgAutostartEntry final : public LoginItem {
public:
    // `folder`: the autostart folder; `command`: the program to start.
    XdgAutostartEntry(std::string folder, std::string command);
    // The user's autostart folder, and the launcher beside this program when there is one, else this program.
    static XdgAutostartEntry forThisProgram();

    bool isEnabled() override;
    bool setEnabled(bool enabled) override;

    std::string path() const;

private:
    std::string folder_;
    std::string command_;
};

}  // namespace orbel
