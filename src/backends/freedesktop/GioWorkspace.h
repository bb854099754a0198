#pragma once

#include "platform/Workspace.h"

#include <optional>
#include <vector>

namespace orbel {

// Web addresses go to the desktop's default handler. The other desktop's privacy-settings links open this
// desktop's own privacy or settings panel (GNOME's, else KDE's), and are refused when neither is installed.
// Everything else is refused. Programs run directly, never through a shell.
//
// With `standInOpener` set (tests only, from ORBEL_URL_OPENER), each address that would be opened is handed to
// that program as its one argument instead.
class GioWorkspace final : public Workspace {
public:
    explicit GioWorkspace(std::optional<std::string> standInOpener = standInOpenerFromEnvironment());

    bool openURL(const std::string& url) override;

    // The settings program to run for a privacy-settings link on this desktop; none when the address is no such
    // link or no panel is installed.
    static std::optional<std::vector<std::string>> settingsCommandFor(const std::string& url);
    static std::optional<std::string> standInOpenerFromEnvironment();

private:
    static bool isWebAddress(const std::string& url);
    static bool spawn(const std::vector<std::string>& command);

    std::optional<std::string> standInOpener_;
};

}  // namespace orbel
