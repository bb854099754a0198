#pragma once

#include <string>

namespace orbel {

// The desktop's handlers for addresses: a web address opens in the browser, a settings link in the desktop's own
// settings.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Answers whether a handler took the address; one that nothing here handles is refused.
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace orbel
