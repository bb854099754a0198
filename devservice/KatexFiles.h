#pragma once

#include <httplib.h>

#include <map>
#include <string>

namespace orbel::devservice {

// KaTeX, which the HUD page sets formulas with, served by the service from the system's copy (Debian's
// libjs-katex) under "/translate/hud/katex/": its script, its style sheet and the WOFF2 fonts the style sheet names
// first, which is all WebKit fetches. Read once at start; without the package, formulas show as their TeX source.
class KatexFiles {
public:
    static constexpr const char* kSystemFolder = "/usr/share/javascript/katex";
    static constexpr const char* kPath = "/translate/hud/katex/";

    explicit KatexFiles(const std::string& folder = kSystemFolder);

    bool available() const { return files_.count("katex.min.js") != 0 && files_.count("katex.min.css") != 0; }
    void install(httplib::Server& server);

private:
    std::map<std::string, std::string> files_;  // by path under kPath
};

}  // namespace orbel::devservice
