/*
 * Pins down two rules of the weekly allowance: a moment belongs to the week opened by the last
 * local Monday midnight, and uses are counted per account within that week. The fixture sets the
 * process's time zone to Berlin before each test, so that local() gives the same instants on any
 * machine. Counting runs against an in-memory database that holds two accounts, with times passed
 * in rather than read from the clock.
 */
#include "WeeklyAllowance.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orbel::devservice {
namespace {

class WeeklyAllowanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    static std::time_t local(int year, int month, int day, int hour, int minute) {
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        // With -1, mktime works out for itself whether summer time holds on the date; a fixed 0
        // would put the case of 31 March an hour off.
        parts.tm_isdst = -1;
        return std::mktime(&parts);
    }
};

TEST_F(WeeklyAllowanceTest, WeeksRunFromMondayMidnightLocalTimeAcrossClockChanges) {
    const struct {
        std::time_t at;
        std::time_t weekStart;
    } cases[] = {
        {local(2026, 12, 16, 15, 0), local(2026, 12, 14, 0, 0)},   // Wednesday
        {local(2026, 12, 20, 23, 59), local(2026, 12, 14, 0, 0)},  // Sunday night still belongs to it
        {local(2026, 12, 21, 0, 0), local(2026, 12, 21, 0, 0)},    // Monday midnight starts the next
        {local(2026, 3, 29, 12, 0), local(2026, 3, 23, 0, 0)},     // the Sunday clocks go forward
        {local(2026, 3, 31, 9, 0), local(2026, 3, 30, 0, 0)},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(WeeklyAllowance::weekStart(entry.at), entry.weekStart) << entry.at;
        EXPECT_EQ(WeeklyAllowance::resetLabel(entry.at), "Resets Mon");
    }
}

TEST_F(WeeklyAllowanceTest, CountsUpToTheAllowanceEachWeek) {
    Database database(":memory:");
    database.run([](Database& db) {
        db.prepare("INSERT INTO accounts (id, email, created_at) VALUES (1, 'a@example.org', 0), (2, 'b@example.org', 0)")
            .run();
    });
    WeeklyAllowance allowance(database, 3);
    const std::time_t monday = local(2026, 12, 14, 9, 0);
    WeeklyStatus status;
    EXPECT_TRUE(allowance.consume(1, monday, status));
    // Two of three uses are left, 66.67 percent, which the status gives rounded to one decimal.
    EXPECT_DOUBLE_EQ(status.remainingPct, 66.7);
    EXPECT_TRUE(allowance.consume(1, monday, status));
    EXPECT_TRUE(allowance.consume(1, monday, status));
    EXPECT_DOUBLE_EQ(status.remainingPct, 0);
    EXPECT_FALSE(allowance.consume(1, monday, status));
    EXPECT_DOUBLE_EQ(allowance.status(2, monday).remainingPct, 100);  // another account
    // No clock change falls in these seven days, so the sum is again a Monday at 9:00.
    EXPECT_DOUBLE_EQ(allowance.status(1, monday + 7 * 24 * 3600).remainingPct, 100);  // the next week
}

}  // namespace
}  // namespace orbel::devservice
