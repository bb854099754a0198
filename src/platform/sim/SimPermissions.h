#pragma once

#include "platform/Permissions.h"
#include "platform/PlatformTerms.h"

#include <vector>

namespace orbel {

// Permissions the test grants and revokes; counts the reads so that a test can tell a preflight was not asked.
class SimPermissions final : public Permissions {
public:
    bool accessibilityTrusted() override {
        ++accessibilityReads_;
        return accessibility_;
    }
    bool screenCapturePreflight() override {
        ++screenCaptureReads_;
        return screenCapture_;
    }
    void requestScreenCaptureAccess() override { ++screenCaptureRequests_; }

    void setAccessibility(bool granted) { accessibility_ = granted; }
    void setScreenCapture(bool granted) { screenCapture_ = granted; }
    int accessibilityReads() const { return accessibilityReads_; }
    int screenCaptureReads() const { return screenCaptureReads_; }
    int screenCaptureRequests() const { return screenCaptureRequests_; }

private:
    bool accessibility_ = false;
    bool screenCapture_ = false;
    int accessibilityReads_ = 0;
    int screenCaptureReads_ = 0;
    int screenCaptureRequests_ = 0;
};

// The table the test sets; empty at first, so texts stay as written.
class SimPlatformTerms final : public PlatformTerms {
public:
    std::span<const PlatformTerm> table() const override { return table_; }
    void setTable(std::vector<PlatformTerm> table) { table_ = std::move(table); }

private:
    std::vector<PlatformTerm> table_;
};

}  // namespace orbel
