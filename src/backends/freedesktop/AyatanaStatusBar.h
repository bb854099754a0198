#pragma once

#include "platform/StatusItem.h"

namespace orbel {

// Makes tray items as StatusNotifierItems, their icons drawn into the user's runtime folder.
class AyatanaStatusBar final : public StatusBar {
public:
    std::unique_ptr<StatusItem> createSquareItem() override;
};

}  // namespace orbel
