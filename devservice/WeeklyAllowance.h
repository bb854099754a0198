#pragma once

#include "Database.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace orbel::devservice {

// What the account endpoints and the HUD page report about an account's week.
struct WeeklyStatus {
    double remainingPct = 100;
    std::string resetLabel;
    int64_t used = 0;
    int64_t allowance = 0;
};

// A number of explanations per account and calendar week. Weeks begin on Monday at midnight, local time of the
// machine the service runs on, which is the user's own for a development service.
class WeeklyAllowance {
public:
    WeeklyAllowance(Database& database, int64_t explanationsPerWeek);

    WeeklyStatus status(int64_t accountId, std::time_t now) const;
    // Counts one explanation when some are left; answers false (and counts nothing) when none is left.
    bool consume(int64_t accountId, std::time_t now, WeeklyStatus& after);

    // The start of the week holding `now`, and the label of the next reset such as "Resets Mon".
    static std::time_t weekStart(std::time_t now);
    static std::string resetLabel(std::time_t now);

private:
    WeeklyStatus statusFor(int64_t used, std::time_t now) const;
    static int64_t usedIn(Database& database, int64_t accountId, std::time_t weekStart);

    Database& database_;
    int64_t explanationsPerWeek_;
};

}  // namespace orbel::devservice
