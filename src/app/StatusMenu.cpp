/*
 * Builds the tray item and its menu once, then keeps chosen rows up to date by retitling them
 * through the entry ids saved during the build. build adds the rows in display order, fills in the
 * changing titles and hands the menu over last. The show methods can be called earlier: setTitle
 * does nothing until the item exists. Texts that name keys go through local, which puts them in
 * the platform's current words.
 */
#include "app/StatusMenu.h"

#include "app/StatusGlyph.h"

namespace orbel {

std::string StatusMenu::circlingTitle(bool enabled) {
    return enabled ? "Hold ⌥ to Circle: ON" : "Hold ⌥ to Circle: PAUSED";
}

std::string StatusMenu::accessibilityTitle(bool granted) {
    return granted ? "✓ Accessibility Allowed" : "⚠ Grant Accessibility (Click to open)";
}

std::string StatusMenu::screenRecordingTitle(bool granted) {
    return granted ? "✓ Screen Recording Allowed" : "⚠ Grant Screen Recording (Click to open)";
}

std::string StatusMenu::serverTitle(const std::string& serverURL) { return "Server: " + serverURL; }

std::string StatusMenu::openAtLoginTitle(bool enabled) {
    return enabled ? "Start at Login: ON" : "Start at Login: OFF";
}

StatusMenu::StatusMenu(StatusBar& statusBar, const PlatformTerms& terms) : statusBar_(statusBar), terms_(terms) {}

void StatusMenu::build(const Commands& commands, const InitialState& initial, std::function<void()> menuWillOpen) {
    statusItem_ = statusBar_.createSquareItem();
    // The drawing function is handed over rather than a finished picture, so the glyph is computed
    // for the size it is called with.
    statusItem_->setImage({StatusGlyph::kImagePoints, StatusGlyph::kImagePoints}, &StatusGlyph::drawing, true);
    statusItem_->setToolTip(local(kToolTip));
    statusItem_->onMenuWillOpen = std::move(menuWillOpen);

    StatusMenuEntry header{.title = local(kHeader), .enabled = false};
    headerItem_ = statusItem_->addMenuEntry(std::move(header));
    statusItem_->addMenuEntry({.separator = true});
    // The title stays empty until showCircling fills it in at the end of build; the server and
    // login rows work the same way.
    toggleMenuItem_ = add("", commands.toggleCircling);
    add(kCircleNow, commands.triggerManual);
    toggleOverlayItem_ = add(kToggleOverlay, commands.toggleHud, "\\");
    statusItem_->addMenuEntry({.separator = true});
    // This row and the next keep their "Checking…" titles until showPermissions is called, as
    // InitialState carries no permission state.
    axStatusItem_ = add(kAccessibilityChecking, commands.openAccessibilitySettings);
    srStatusItem_ = add(kScreenRecordingChecking, commands.openScreenRecordingSettings);
    statusItem_->addMenuEntry({.separator = true});
    add(kSetupGuide, commands.openSetupGuide);
    add(kAccount, commands.openAccountWindow);
    serverMenuItem_ = add("", commands.promptServerURL);
    openAtLoginItem_ = add("", commands.toggleOpenAtLogin);
    // Quit has to be the last row at this point: the insertion below uses the entry count less
    // one. With the 14 entries added so far, separators included, that is index 13, the place of
    // Quit, which moves down by one.
    add(kQuit, commands.quitApp, "q");
    // Relaunch comes last, placed directly above Quit.
    statusItem_->insertMenuEntry({.title = local(kRelaunch), .keyEquivalent = "r", .action = commands.relaunchApp},
                                 statusItem_->menuEntryCount() - 1);

    // These calls need the item and the row ids, so they come after the rows are added.
    showCircling(initial.circlingEnabled);
    showServer(initial.serverURL);
    showOpenAtLogin(initial.openAtLogin);
    statusItem_->assignMenu();
}

void StatusMenu::showCircling(bool enabled) {
    // Remembered even before the menu is built, because showTerms needs the state to write this
    // title again.
    circlingEnabled_ = enabled;
    setTitle(toggleMenuItem_, local(circlingTitle(enabled)));
}

void StatusMenu::showTerms() {
    // The tool tip is set directly on the item, without the check in setTitle, so this method
    // needs its own.
    if (!statusItem_) return;
    statusItem_->setToolTip(local(kToolTip));
    setTitle(headerItem_, local(kHeader));
    showCircling(circlingEnabled_);
    setTitle(toggleOverlayItem_, local(kToggleOverlay));
}

void StatusMenu::showPermissions(bool accessibilityGranted, bool screenRecordingGranted) {
    // Permission titles name no keys and so skip local.
    setTitle(axStatusItem_, accessibilityTitle(accessibilityGranted));
    setTitle(srStatusItem_, screenRecordingTitle(screenRecordingGranted));
}

// The title is not passed through local, so the address appears exactly as given.
void StatusMenu::showServer(const std::string& serverURL) { setTitle(serverMenuItem_, serverTitle(serverURL)); }

void StatusMenu::showOpenAtLogin(bool enabled) { setTitle(openAtLoginItem_, openAtLoginTitle(enabled)); }

// terms_ is a reference, so a change in the platform's words shows up at the next call.
std::string StatusMenu::local(std::string_view text) const { return withPlatformTerms(terms_, text); }

StatusItem::EntryId StatusMenu::add(const char* title, const std::function<void()>& action, const char* key) {
    return statusItem_->addMenuEntry({.title = local(title), .keyEquivalent = key, .action = action});
}

// Before the menu is built there is nothing to retitle.
void StatusMenu::setTitle(StatusItem::EntryId id, const std::string& title) {
    if (statusItem_) statusItem_->setMenuEntryTitle(id, title);
}

}  // namespace orbel
