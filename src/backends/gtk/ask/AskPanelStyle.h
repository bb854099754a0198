#pragma once

#include "platform/AskPanelWindow.h"

#include <string>

namespace orbel {

// The GTK style sheet that gives the ask panel's widgets the view's colours, radii, borders and fonts. Widgets are
// addressed by name: orbel-ask-container, -input-row, -field, -send, -pill-primary, -pill.
std::string askPanelCss(const AskPanelView& view);

}  // namespace orbel
