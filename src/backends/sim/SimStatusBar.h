#pragma once

#include "platform/LoginItem.h"
#include "platform/StatusItem.h"

#include <optional>
#include <string>
#include <vector>

namespace orbel {

// A status item that keeps what it was given, and a log of the calls in their order, for the tests to read.
class SimStatusItem final : public StatusItem {
public:
    struct Row {
        EntryId id;
        StatusMenuEntry entry;
    };

    void setImage(Size size, DrawingHandler handler, bool isTemplate) override;
    void setToolTip(const std::string& text) override;
    EntryId addMenuEntry(StatusMenuEntry entry) override;
    EntryId insertMenuEntry(StatusMenuEntry entry, std::size_t position) override;
    std::size_t menuEntryCount() const override { return rows_.size(); }
    void setMenuEntryTitle(EntryId id, const std::string& title) override;
    void assignMenu() override;

    // Opens the menu as the user would: the delegate hears of it first.
    void openMenu();
    // Chooses the row with this title; answers false when there is none or it is disabled.
    bool choose(const std::string& title);
    std::vector<std::string> titles() const;
    const std::vector<Row>& rows() const { return rows_; }
    const Row* rowTitled(const std::string& title) const;

    Size imageSize() const { return imageSize_; }
    bool isTemplate() const { return isTemplate_; }
    const DrawingHandler& drawingHandler() const { return handler_; }
    const std::string& toolTip() const { return toolTip_; }
    bool menuAssigned() const { return assigned_; }
    // "image", "toolTip", "add <title>", "insert <title> at <n>", "assign", in call order.
    const std::vector<std::string>& log() const { return log_; }

private:
    std::vector<Row> rows_;
    EntryId nextId_ = 1;
    Size imageSize_;
    DrawingHandler handler_;
    bool isTemplate_ = false;
    std::string toolTip_;
    bool assigned_ = false;
    std::vector<std::string> log_;
};

class SimStatusBar final : public StatusBar {
public:
    std::unique_ptr<StatusItem> createSquareItem() override;
    // The item made last, while it lives.
    SimStatusItem* item() const { return item_; }
    int itemsCreated() const { return created_; }

private:
    SimStatusItem* item_ = nullptr;
    int created_ = 0;
};

class SimLoginItem final : public LoginItem {
public:
    bool isEnabled() override { return enabled_; }
    bool setEnabled(bool enabled) override {
        if (refuses_) return false;
        enabled_ = enabled;
        return true;
    }
    // The desktop cannot record the change (a read-only settings folder).
    void setRefuses(bool refuses) { refuses_ = refuses; }

private:
    bool enabled_ = false;
    bool refuses_ = false;
};

}  // namespace orbel
