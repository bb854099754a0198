#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbel {

enum class AskPanelControl { send, explain, why, example, close };

// Key commands the input field's editor hands to its panel before editing with them.
enum class EditorCommand { insertNewline, insertLineBreak, insertNewlineIgnoringFieldEditor, cancelOperation, other };

struct AskPanelPill {
    std::string title;
    AskPanelControl control = AskPanelControl::close;
    bool primary = false;
    bool afterSpacer = false;  // placed after the row's flexible spacer, at the trailing edge
    double minWidth = 0;
};

// Everything the panel shows, in points; the window draws exactly this.
struct AskPanelView {
    Size contentSize;
    Color background;
    double cornerRadius = 0;
    bool shadow = false;  // cast around the container, outside the content size
    Color border;
    double borderWidth = 0;
    double inset = 0;  // container edge to the input row and to the button row

    double inputRowHeight = 0;
    Color inputRowBackground;
    Color inputRowBorder;
    double inputRowCornerRadius = 0;
    double fieldLeading = 0;    // row leading edge to the field
    double fieldToSendGap = 0;  // field trailing edge to the send button
    std::string placeholder;
    Color placeholderColor;
    Color textColor;
    Color insertionPointColor;
    double fontSize = 0;
    int fontWeight = 400;  // CSS weights: 400 regular, 600 semibold, 700 bold

    std::string sendTitle;
    double sendSide = 0;
    double sendTrailing = 0;  // send button trailing edge to the row's trailing edge
    double sendCornerRadius = 0;
    Color sendBackground;
    Color sendTitleColor;
    int sendFontWeight = 400;

    double rowGap = 0;  // input row bottom to button row top
    double pillSpacing = 0;
    double pillHeight = 0;
    double pillCornerRadius = 0;
    double pillFontSize = 0;
    int pillFontWeight = 400;
    Color primaryPillBackground;
    Color primaryPillTitle;
    Color secondaryPillBackground;
    Color secondaryPillTitle;
    std::vector<AskPanelPill> pills;
};

// What the panel's window reports; all on the main loop.
class AskPanelWindowDelegate {
public:
    virtual ~AskPanelWindowDelegate() = default;
    virtual void controlActivated(AskPanelControl control) = 0;
    // A key the panel itself receives (not one its field is editing with). Answers whether it was handled.
    virtual bool keyDown(int keyCode) = 0;
    // Answers whether the command was handled; unhandled commands edit as usual.
    virtual bool editorCommand(EditorCommand command) = 0;
};

// The ask panel's borderless floating window: one for the whole run.
class AskPanelWindow {
public:
    virtual ~AskPanelWindow() = default;

    virtual void configure(const AskPanelView& view) = 0;
    virtual void setDelegate(AskPanelWindowDelegate* delegate) = 0;

    virtual void setInputText(const std::string& text) = 0;
    virtual std::string inputText() const = 0;

    // Global coordinates of the window's bottom-left corner.
    virtual void setFrameOrigin(Point origin) = 0;
    virtual Rect frame() const = 0;
    virtual bool isVisible() const = 0;
    // Activates the application, brings the panel to the front as the key window and puts the caret in the field
    // (with the view's insertion point colour).
    virtual void showAndFocus() = 0;
    virtual void orderOut() = 0;
};

}  // namespace orbel
