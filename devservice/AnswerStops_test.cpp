/*
 * Checks that a stop raises the flag of its own account's answer alone, during or before
 * streaming, and that the early stops stay bounded.
 */
#include "AnswerStops.h"

#include <gtest/gtest.h>

#include <string>

namespace orbel::devservice {
namespace {

TEST(AnswerStops, AStopReachesItsOwnAnswerWhetherItCameDuringOrBefore) {
    AnswerStops stops;
    const auto during = stops.begin(1, "during");
    const auto other = stops.begin(1, "other");
    EXPECT_TRUE(stops.stop(1, "during"));
    EXPECT_TRUE(*during);
    EXPECT_FALSE(*other);

    // This stop stays waiting under account 1, so the next line shows that account 2 does not use
    // it up.
    EXPECT_FALSE(stops.stop(1, "before")) << "it was not being streamed";
    EXPECT_FALSE(*stops.begin(2, "before")) << "another account's answer of the same id";
    EXPECT_TRUE(*stops.begin(1, "before"));
    stops.end(1, "before");
    EXPECT_FALSE(*stops.begin(1, "before")) << "an early stop is used once";
}

TEST(AnswerStops, EarlyStopsAreKeptUpToTheMostTheOldestGoingFirst) {
    AnswerStops stops;
    // Runs 1001 times, one past the limit, so storing "early-1000" pushes out "early-0" and leaves
    // "early-1" in place.
    for (std::size_t i = 0; i <= AnswerStops::kMostEarlyStops; ++i) stops.stop(1, "early-" + std::to_string(i));
    EXPECT_FALSE(*stops.begin(1, "early-0"));
    EXPECT_TRUE(*stops.begin(1, "early-1"));
    EXPECT_TRUE(*stops.begin(1, "early-" + std::to_string(AnswerStops::kMostEarlyStops)));
}

}  // namespace
}  // namespace orbel::devservice
