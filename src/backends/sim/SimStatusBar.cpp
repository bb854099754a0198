/*
 * Plays the status bar and its menu in memory. Setters store their values, and those that build
 * the item also write to a log, so a test can check the order of calls. A test then acts as the
 * user through openMenu and choose, which run the callbacks the application supplied.
 */
#include "backends/sim/SimStatusBar.h"

#include <algorithm>

namespace orbel {

void SimStatusItem::setImage(Size size, DrawingHandler handler, bool isTemplate) {
    imageSize_ = size;
    handler_ = std::move(handler);
    isTemplate_ = isTemplate;
    log_.push_back("image");
}

void SimStatusItem::setToolTip(const std::string& text) {
    toolTip_ = text;
    log_.push_back("toolTip");
}

StatusItem::EntryId SimStatusItem::addMenuEntry(StatusMenuEntry entry) {
    return insertMenuEntry(std::move(entry), rows_.size());
}

StatusItem::EntryId SimStatusItem::insertMenuEntry(StatusMenuEntry entry, std::size_t position) {
    // Positions past the end become an append. With 3 rows, position 7 turns into 3 and logs "add
    // Quit", while position 1 logs "insert Quit at 1". The log line must come before the
    // insertion, which changes the size it compares with and moves the entry away.
    position = std::min(position, rows_.size());
    const std::string name = entry.separator ? "separator" : entry.title;
    log_.push_back(position == rows_.size() ? "add " + name : "insert " + name + " at " + std::to_string(position));
    const EntryId id = nextId_++;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(position), Row{id, std::move(entry)});
    return id;
}

// An unknown id changes nothing, and title changes are not logged.
void SimStatusItem::setMenuEntryTitle(EntryId id, const std::string& title) {
    for (Row& row : rows_) {
        if (row.id == id) row.entry.title = title;
    }
}

void SimStatusItem::assignMenu() {
    assigned_ = true;
    log_.push_back("assign");
}

void SimStatusItem::openMenu() {
    if (onMenuWillOpen) onMenuWillOpen();
}

bool SimStatusItem::choose(const std::string& title) {
    const Row* row = rowTitled(title);
    if (!row || !row->entry.enabled || !row->entry.action) return false;
    // A copy: the action may change the rows.
    auto action = row->entry.action;
    action();
    return true;
}

std::vector<std::string> SimStatusItem::titles() const {
    std::vector<std::string> titles;
    for (const Row& row : rows_) titles.push_back(row.entry.separator ? "—" : row.entry.title);
    return titles;
}

// Separators are skipped, and the first of several equal titles wins. The pointer goes stale once
// a row is inserted.
const SimStatusItem::Row* SimStatusItem::rowTitled(const std::string& title) const {
    for (const Row& row : rows_) {
        if (!row.entry.separator && row.entry.title == title) return &row;
    }
    return nullptr;
}

std::unique_ptr<StatusItem> SimStatusBar::createSquareItem() {
    auto item = std::make_unique<SimStatusItem>();
    item_ = item.get();
    ++created_;
    return item;
}

}  // namespace orbel
