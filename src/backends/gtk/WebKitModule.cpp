/*
 * Forwards each call to the WebKit views of a shared library, which is opened by the first call
 * and remembered for the later ones. The library is found relative to the running executable, so
 * the installed tree can be moved as a whole.
 */
#include "backends/gtk/WebKitModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace orbel {

namespace {

constexpr const char* kModuleName = "liborbel-webkit.so";

// An executable at /usr/bin/orbel gives /usr/lib/orbel/liborbel-webkit.so: one parent drops the
// file name, the next the bin folder.
std::filesystem::path modulePath() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return executable.parent_path().parent_path() / "lib" / "orbel" / kModuleName;
}

}  // namespace

WebKitViews& WebKitModule::loaded() {
    if (views_) return *views_;
    const std::string path = modulePath().string();
    // Kept for the life of the process: WebKit's types and threads cannot be unloaded.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // The name must stay the same as the extern "C" function the module defines. A library that
    // fails to open and a symbol that is absent both end in the message below.
    auto* entry = module ? reinterpret_cast<WebKitViews* (*)()>(dlsym(module, "orbel_webkit_views")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "orbel: cannot load %s: %s\n", path.c_str(), dlerror());
        std::abort();
    }
    views_ = entry();
    return *views_;
}

std::unique_ptr<HudWebView> WebKitModule::createHudView(WebKitHudView::Options options) {
    return loaded().createHudView(std::move(options));
}

GtkWidget* WebKitModule::createPlayer(GtkWidget* related) { return loaded().createPlayer(related); }

void WebKitModule::loadPlayerPage(GtkWidget* player, const std::string& html,
                                  const std::optional<std::string>& baseURL, const std::string& frameAddress,
                                  std::function<void(const std::string&)> onFrameFailed) {
    loaded().loadPlayerPage(player, html, baseURL, frameAddress, std::move(onFrameFailed));
}

void WebKitModule::closePlayer(GtkWidget* player) { loaded().closePlayer(player); }

}  // namespace orbel
