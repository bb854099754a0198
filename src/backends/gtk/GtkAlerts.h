#pragma once

#include "platform/Alerts.h"

namespace orbel {

// Alerts as modal GTK message dialogs, kept above other windows and presented to the user at once.
class GtkAlerts final : public Alerts {
public:
    AlertResponse runModal(const AlertRequest& request) override;
};

}  // namespace orbel
