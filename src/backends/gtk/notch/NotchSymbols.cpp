/*
 * Translates the symbol names used by the views into icon names of the desktop's theme through a
 * fixed table.
 */
#include "backends/gtk/notch/NotchSymbols.h"

#include <map>

namespace orbel {

std::string desktopIconFor(const std::string& symbolName) {
    // Built on the first call and kept for the later ones. Two names may share an icon, as both
    // person.crop.circle forms do.
    static const std::map<std::string, std::string> icons{
        {"play.fill", "media-playback-start-symbolic"},
        {"pause.fill", "media-playback-pause-symbolic"},
        {"backward.fill", "media-skip-backward-symbolic"},
        {"forward.fill", "media-skip-forward-symbolic"},
        {"arrow.counterclockwise", "media-playlist-repeat-symbolic"},
        {"arrow.clockwise", "view-refresh-symbolic"},
        {"chevron.left", "go-previous-symbolic"},
        {"chevron.up", "go-up-symbolic"},
        {"person.crop.circle", "avatar-default-symbolic"},
        {"person.crop.circle.fill", "avatar-default-symbolic"},
        {"eye.slash", "view-conceal-symbolic"},
        {"rectangle.on.rectangle", "view-reveal-symbolic"},
        {"gearshape", "emblem-system-symbolic"},
        {"hand.raised", "help-about-symbolic"},
        {"magnifyingglass", "edit-find-symbolic"},
        {"xmark.circle.fill", "edit-clear-symbolic"},
        {"xmark", "window-close-symbolic"},
        {"star", "non-starred-symbolic"},
        {"star.fill", "starred-symbolic"},
    };
    // Names have to match exactly, including case and suffix: "star" and "star.fill" give
    // different icons, and a name without an entry gives image-missing-symbolic.
    const auto found = icons.find(symbolName);
    return found == icons.end() ? "image-missing-symbolic" : found->second;
}

}  // namespace orbel
