/*
 * Counts explanations per account and week in the weekly_usage table and reports what is left. The
 * start of the week is part of the row's key, so nothing has to be reset: a new week simply has no
 * row yet and counts as zero. Reading and writing therefore both have to take their key from
 * weekStart.
 */
#include "WeeklyAllowance.h"

#include <algorithm>
#include <cmath>

namespace orbel::devservice {

WeeklyAllowance::WeeklyAllowance(Database& database, int64_t explanationsPerWeek)
    : database_(database), explanationsPerWeek_(explanationsPerWeek) {}

std::time_t WeeklyAllowance::weekStart(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // tm_wday counts from Sunday as 0, so Monday gives 0 and Sunday 6.
    const int daysSinceMonday = (local.tm_wday + 6) % 7;
    // The day may drop to zero or below early in a month; mktime carries it into the month before.
    local.tm_mday -= daysSinceMonday;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;  // let mktime find the offset of that day, which may differ across a clock change
    return std::mktime(&local);
}

std::string WeeklyAllowance::resetLabel(std::time_t now) {
    std::tm next{};
    const std::time_t start = weekStart(now);
    localtime_r(&start, &next);
    // Seven calendar days rather than a fixed number of seconds, because a week with a clock
    // change is an hour shorter or longer.
    next.tm_mday += 7;
    next.tm_isdst = -1;
    const std::time_t reset = std::mktime(&next);
    localtime_r(&reset, &next);
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return std::string("Resets ") + kDays[next.tm_wday];
}

WeeklyStatus WeeklyAllowance::status(int64_t accountId, std::time_t now) const {
    const auto used = database_.run([&](Database& db) { return usedIn(db, accountId, weekStart(now)); });
    return statusFor(used, now);
}

bool WeeklyAllowance::consume(int64_t accountId, std::time_t now, WeeklyStatus& after) {
    const std::time_t start = weekStart(now);
    // Check and increment share one transaction, so the count that was checked is the one raised.
    // The result is the new count, or -1 for a refusal.
    const auto used = database_.transaction([&](Database& db) -> int64_t {
        const int64_t before = usedIn(db, accountId, start);
        // With an allowance of 50, a count of 49 passes and becomes 50, and the next call is
        // refused.
        if (before >= explanationsPerWeek_) return -1;
        // The week's first explanation inserts the row with 1; later ones conflict on the account
        // and week and add to it.
        db.prepare(
              "INSERT INTO weekly_usage (account_id, week_start, explanations) VALUES (?1, ?2, 1) "
              "ON CONFLICT (account_id, week_start) DO UPDATE SET explanations = explanations + 1")
            .bind(1, accountId)
            .bind(2, static_cast<int64_t>(start))
            .run();
        return before + 1;
    });
    after = statusFor(used < 0 ? explanationsPerWeek_ : used, now);
    return used >= 0;
}

WeeklyStatus WeeklyAllowance::statusFor(int64_t used, std::time_t now) const {
    WeeklyStatus status;
    status.used = used;
    status.allowance = explanationsPerWeek_;
    const int64_t left = std::max<int64_t>(0, explanationsPerWeek_ - used);
    // An allowance of zero reports 0 percent instead of dividing by zero.
    const double share = explanationsPerWeek_ > 0 ? 100.0 * static_cast<double>(left) / static_cast<double>(explanationsPerWeek_) : 0;
    // Rounds to one decimal: 1 left of 3 gives 33.3.
    status.remainingPct = std::round(share * 10) / 10;
    status.resetLabel = resetLabel(now);
    return status;
}

int64_t WeeklyAllowance::usedIn(Database& database, int64_t accountId, std::time_t weekStart) {
    auto query = database.prepare("SELECT explanations FROM weekly_usage WHERE account_id = ?1 AND week_start = ?2");
    query.bind(1, accountId).bind(2, static_cast<int64_t>(weekStart));
    return query.step() ? query.integer(0) : 0;
}

}  // namespace orbel::devservice
