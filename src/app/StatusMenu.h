#pragma once

#include "platform/PlatformTerms.h"
#include "platform/StatusItem.h"

#include <functional>
#include <memory>
#include <string>

namespace orbel {

// The tray item and its menu: built once, after which only the titles of five rows change, and those that name a
// key when the desktop's words for it change. Texts naming the other desktop's keys are shown in this desktop's
// words.
class StatusMenu {
public:
    static constexpr const char* kToolTip = "Orbel Zizeriv — Hold ⌥ and circle anything · ⌘ + Arrows to move";
    static constexpr const char* kHeader = "Orbel — Hold ⌥ & circle · ⌘↑↓←→ move";
    static constexpr const char* kCircleNow = "Circle Screen Now";
    static constexpr const char* kToggleOverlay = "Show / Hide Overlay (⌘\\)";
    static constexpr const char* kAccessibilityChecking = "Accessibility: Checking…";
    static constexpr const char* kScreenRecordingChecking = "Screen Recording: Checking…";
    static constexpr const char* kSetupGuide = "Permissions & Setup Guide…";
    static constexpr const char* kAccount = "Account & Billing…";
    static constexpr const char* kRelaunch = "Relaunch App (apply permissions)";
    static constexpr const char* kQuit = "Quit Orbel Zizeriv";

    // What each row does; every one is also a published application action.
    struct Commands {
        std::function<void()> toggleCircling;
        std::function<void()> triggerManual;
        std::function<void()> toggleHud;
        std::function<void()> openAccessibilitySettings;
        std::function<void()> openScreenRecordingSettings;
        std::function<void()> openSetupGuide;
        std::function<void()> openAccountWindow;
        std::function<void()> promptServerURL;
        std::function<void()> toggleOpenAtLogin;
        std::function<void()> relaunchApp;
        std::function<void()> quitApp;
    };

    // What the changing rows show when the menu is built.
    struct InitialState {
        bool circlingEnabled = true;
        std::string serverURL;
        bool openAtLogin = false;
    };

    static std::string circlingTitle(bool enabled);
    static std::string accessibilityTitle(bool granted);
    static std::string screenRecordingTitle(bool granted);
    static std::string serverTitle(const std::string& serverURL);
    static std::string openAtLoginTitle(bool enabled);

    StatusMenu(StatusBar& statusBar, const PlatformTerms& terms);

    // Creates the item, its image and tool tip and its menu, and hands the menu to the tray.
    void build(const Commands& commands, const InitialState& initial, std::function<void()> menuWillOpen);

    void showCircling(bool enabled);
    void showPermissions(bool accessibilityGranted, bool screenRecordingGranted);
    void showServer(const std::string& serverURL);
    void showOpenAtLogin(bool enabled);
    // The platform's words changed: the tool tip and the rows that name keys say them anew.
    void showTerms();

    // Present once built.
    StatusItem* statusItem() const { return statusItem_.get(); }

private:
    std::string local(std::string_view text) const;
    StatusItem::EntryId add(const char* title, const std::function<void()>& action, const char* key = "");
    void setTitle(StatusItem::EntryId id, const std::string& title);

    StatusBar& statusBar_;
    const PlatformTerms& terms_;
    std::unique_ptr<StatusItem> statusItem_;
    StatusItem::EntryId headerItem_ = 0;
    StatusItem::EntryId toggleMenuItem_ = 0;
    StatusItem::EntryId toggleOverlayItem_ = 0;
    bool circlingEnabled_ = true;
    StatusItem::EntryId axStatusItem_ = 0;
    StatusItem::EntryId srStatusItem_ = 0;
    StatusItem::EntryId serverMenuItem_ = 0;
    StatusItem::EntryId openAtLoginItem_ = 0;
};

}  // namespace orbel
