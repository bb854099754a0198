#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace orbel {

// Our shortcuts in the desktop's GlobalShortcuts portal, in one session of a fixed name, so that the desktop keeps
// what the user changed for it. The desktop chooses the keys: we name the trigger we would like, it answers what
// it bound (KDE refuses Alt alone; a key its own shortcuts hold stays unbound) and the user changes it in the
// desktop's settings. Whenever the set changes it is declared anew, whole, in a new session: KDE 5.27 reads the
// shortcuts only when a session is created, newer portals when they are bound, so both get them. While a new
// session is made no shortcut answers, so a shortcut that only comes and goes is better kept, idle.
class PortalShortcuts {
public:
    struct Shortcut {
        std::string description;
        // In the portal's words: "ALT+z", "LOGO+backslash".
        std::string preferredTrigger;
        std::function<void()> activated;
        std::function<void()> deactivated;
    };

    PortalShortcuts();
    ~PortalShortcuts();
    PortalShortcuts(const PortalShortcuts&) = delete;
    PortalShortcuts& operator=(const PortalShortcuts&) = delete;

    // A shortcut declared already with the same words keeps its session and takes the new handlers only.
    void add(const std::string& id, Shortcut shortcut);
    void remove(const std::string& id);
    // Whether the portal has answered for the set as it stands.
    bool bound() const { return bound_; }
    // The keys the desktop last bound to the shortcut, as it writes them ("Alt+Z"); empty while it bound none.
    std::string triggerOf(const std::string& id) const;
    // The desktop told which keys it bound: on its answer to a declaration, and whenever the user changes them in
    // its settings.
    std::function<void()> onTriggersChanged;

    // The fixed name of our session: the desktop files its shortcuts under it.
    static constexpr const char* kSessionToken = "Orbel_Zizeriv";

private:
    void declareSoon();
    void declare();
    void createSession();
    // `closed` runs once the portal has closed it (at once without a session); null when nothing waits.
    void closeSession(std::function<void()> closed);
    // Calls a method whose answer comes later as the Response of a request object; `answered` gets its results.
    void request(const char* method, GVariant* arguments, const std::string& token,
                 std::function<void(GVariant* results)> answered);
    // From a request's results.
    void readTriggers(GVariant* results);
    // From a list of shortcuts with their properties.
    void readTriggerList(GVariant* shortcuts);
    void onSignal(const char* signal, GVariant* parameters);

    GDBusConnection* bus_ = nullptr;
    std::map<std::string, Shortcut> shortcuts_;
    std::map<std::string, std::string> triggers_;
    std::string sessionPath_;
    unsigned signalsId_ = 0;
    unsigned responseId_ = 0;
    unsigned declareSource_ = 0;
    unsigned requests_ = 0;
    bool bound_ = false;
    // Answers to a request made before the set changed again are not ours to read.
    unsigned generation_ = 0;
    // Gone with this object: what the portal answers later finds it expired.
    std::shared_ptr<int> life_ = std::make_shared<int>();
};

}  // namespace orbel
