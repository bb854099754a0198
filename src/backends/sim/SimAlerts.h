#pragma once

#include "platform/Alerts.h"

#include <deque>

namespace orbel {

// Records every alert shown and answers each with the next scripted response (no button when none is left).
class SimAlerts final : public Alerts {
public:
    AlertResponse runModal(const AlertRequest& request) override {
        shown.push_back(request);
        if (answers.empty()) return {};
        AlertResponse answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<AlertRequest> shown;
    std::deque<AlertResponse> answers;
};

}  // namespace orbel
