#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orbel {

// A one-line text field shown below an alert's texts.
struct AlertTextField {
    std::string value;
    double width = 0;   // points
    double height = 0;  // points
};

struct AlertRequest {
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons;  // the first is the default button
    std::optional<AlertTextField> textField;
};

struct AlertResponse {
    int buttonIndex = -1;   // index into the request's buttons; -1 when the alert was closed without one
    std::string fieldText;  // the field's text when the alert closed, empty without a field
};

// Modal alerts: the call returns when the user has answered, after bringing the application to the front.
class Alerts {
public:
    virtual ~Alerts() = default;
    virtual AlertResponse runModal(const AlertRequest& request) = 0;
};

}  // namespace orbel
