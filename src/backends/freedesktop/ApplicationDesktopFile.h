#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orbel {

// The application's desktop entry, which a drag hands over as "the application" on this desktop: the installed one
// (the application id + ".desktop" under an XDG data folder's applications), else one written for the running
// executable into the user's data folder.
class ApplicationDesktopFile {
public:
    // The entry's path; none when nothing is installed and none could be written.
    static std::optional<std::string> path();

    static std::optional<std::string> installed(const std::vector<std::string>& dataDirs);
    // Writes (or rewrites) the entry for `executable` under `dataDir`; answers its path.
    static std::optional<std::string> generate(const std::string& dataDir, const std::string& executable);
    // The executable as one Exec argument: quoted, with the characters the format reserves escaped.
    static std::string quotedExecArgument(const std::string& executable);
};

}  // namespace orbel
