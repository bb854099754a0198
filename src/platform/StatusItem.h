#pragma once

#include "platform/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orbel {

// A picture made of one stroked path and filled dots, in a y-down space of the image's size, drawn in the desktop's
// label colour with round caps and joins.
struct GlyphDrawing {
    struct Segment {
        bool curve = false;  // a cubic Bézier through control1 and control2, else a straight line
        Point control1;
        Point control2;
        Point to;
    };
    Point start;
    std::vector<Segment> segments;
    double lineWidth = 0;
    double dotRadius = 0;
    std::vector<Point> dotCentres;
};

// One row of the status item's menu.
struct StatusMenuEntry {
    std::string title{};
    bool separator = false;
    bool enabled = true;
    // A character pressed with Command (Super here) while the menu is open; empty for none.
    std::string keyEquivalent{};
    // Runs on the main loop when the user chooses the row.
    std::function<void()> action{};
};

// The application's item in the desktop's tray, with its menu.
class StatusItem {
public:
    using EntryId = int;
    // Draws the image for a width × height area.
    using DrawingHandler = std::function<GlyphDrawing(double width, double height)>;

    virtual ~StatusItem() = default;

    // A template image is tinted by the desktop to match the tray, as a symbolic icon.
    virtual void setImage(Size size, DrawingHandler handler, bool isTemplate) = 0;
    virtual void setToolTip(const std::string& text) = 0;

    // The menu is built row by row, then assigned; rows keep their id when rows are inserted before them.
    virtual EntryId addMenuEntry(StatusMenuEntry entry) = 0;
    virtual EntryId insertMenuEntry(StatusMenuEntry entry, std::size_t position) = 0;
    virtual std::size_t menuEntryCount() const = 0;
    virtual void setMenuEntryTitle(EntryId id, const std::string& title) = 0;
    // Hands the built menu to the tray; rows added afterwards are not shown.
    virtual void assignMenu() = 0;

    // Called just before the menu is shown (the menu delegate's menuWillOpen).
    std::function<void()> onMenuWillOpen;
};

// The desktop's tray, which makes status items.
class StatusBar {
public:
    virtual ~StatusBar() = default;
    // A square item, as wide as the tray is high.
    virtual std::unique_ptr<StatusItem> createSquareItem() = 0;
};

}  // namespace orbel
