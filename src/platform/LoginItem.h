#pragma once

namespace orbel {

// Whether the desktop starts the application when the user logs in. The desktop's own record is the setting: it
// starts out off, and a user who removes it in the desktop's settings sees it off here too.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual bool isEnabled() = 0;
    // Answers whether the change was made.
    virtual bool setEnabled(bool enabled) = 0;
};

}  // namespace orbel
