#pragma once

#include "platform/Workspace.h"

#include <vector>

namespace orbel {

// Records every address it is asked to open and gives the answer the test set.
class SimWorkspace final : public Workspace {
public:
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return answer;
    }

    bool answer = true;
    std::vector<std::string> opened;
};

}  // namespace orbel
