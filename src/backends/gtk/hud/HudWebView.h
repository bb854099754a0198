#pragma once

#include "platform/Color.h"
#include "platform/WebView.h"

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// A web view that a GTK window can hold, whatever library renders it.
class HudWebView : public WebView {
public:
    // The GTK widget to place in a window; owned by this object.
    virtual GtkWidget* widget() const = 0;
    // What the page shows where it paints nothing; transparent at first.
    virtual void setBackground(Color color) = 0;
};

}  // namespace orbel
