/*
 * Loads the KaTeX script, style sheet and fonts into memory at construction and serves them from
 * there, so that requests read no disk and a file that could not be read gets no route.
 */
#include "KatexFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orbel::devservice {

namespace {

bool readInto(const std::filesystem::path& path, std::string& content) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream read;
    // Inserting a stream buffer that yields no characters sets failbit, so an empty file counts as
    // unreadable too.
    if (!file || !(read << file.rdbuf())) return false;
    content = read.str();
    return true;
}

const char* typeOf(const std::string& name) {
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    return "font/woff2";
}

}  // namespace

KatexFiles::KatexFiles(const std::string& folder) {
    for (const char* name : {"katex.min.js", "katex.min.css"}) {
        std::string content;
        if (readInto(std::filesystem::path(folder) / name, content)) files_[name] = std::move(content);
    }
    std::error_code failed;
    // With the error code, a missing fonts folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder) / "fonts", failed)) {
        const std::string name = entry.path().filename().string();
        std::string content;
        if (name.ends_with(".woff2") && readInto(entry.path(), content)) files_["fonts/" + name] = std::move(content);
    }
}

void KatexFiles::install(httplib::Server& server) {
    for (const auto& [name, content] : files_) {
        // The handler refers to the map's own string, so this object must outlive the server's
        // routes and files_ must stay unchanged after install().
        server.Get(kPath + name, [&content = content, type = typeOf(name)](const auto&, auto& response) {
            // A given version never changes.
            response.set_header("Cache-Control", "max-age=604800");
            response.set_content(content, type);
        });
    }
}

}  // namespace orbel::devservice
