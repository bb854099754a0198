/*
 * Checks the spring formulas through the public queries, with made-up times instead of a clock.
 * The parameterized cases cover how a motion starts, peaks and settles; the other tests cover
 * retargeting in mid-motion, agreement between velocity and position, and the two ways of placing
 * values at rest.
 */
#include "backends/gtk/SpringAnimator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbel {
namespace {

// The flag is written by hand and has to be true just where the damping fraction is below 1.
struct SpringCase {
    Spring spring;
    bool overshoots;
};

class SpringAnimatorCases : public testing::TestWithParam<SpringCase> {};

// The island's springs: underdamped ones overshoot a little, a fraction of 1 or more never does; all settle
// within a few responses, and the values start where they were.
TEST_P(SpringAnimatorCases, StartsInPlaceSettlesOnTargetAndOvershootsOnlyWhenUnderdamped) {
    const auto [spring, overshoots] = GetParam();
    SpringAnimator animator({0});
    animator.animateTo({100}, spring, 10);
    EXPECT_DOUBLE_EQ(animator.valuesAt(10)[0], 0);
    double highest = 0;
    // At a damping fraction of 0.86 the peak is about 100.5, reached after roughly one response,
    // so three responses sampled every millisecond cannot miss it.
    for (double t = 10; t < 10 + 3 * spring.response; t += 0.001) highest = std::max(highest, animator.valuesAt(t)[0]);
    EXPECT_EQ(highest > 100.01, overshoots) << highest;
    EXPECT_TRUE(animator.isSettled(10 + 5 * spring.response));
    EXPECT_NEAR(animator.valuesAt(10 + 5 * spring.response)[0], 100, 5e-3);
    EXPECT_FALSE(animator.isSettled(10 + spring.response / 4));
}

INSTANTIATE_TEST_SUITE_P(Springs, SpringAnimatorCases,
                         testing::Values(SpringCase{{0.34, 0.8}, true}, SpringCase{{0.3, 0.86}, true},
                                         SpringCase{{0.24, 0.78}, true}, SpringCase{{0.4, 1.0}, false},
                                         SpringCase{{0.4, 1.2}, false}));

TEST(SpringAnimator, RetargetingKeepsPositionAndVelocity) {
    SpringAnimator animator({0, 50});
    // The second value starts on its target, so it stays at rest until the retarget sends it to
    // 80.
    animator.animateTo({100, 50}, {0.34, 0.8}, 0);
    const auto values = animator.valuesAt(0.1);
    const auto velocities = animator.velocitiesAt(0.1);
    ASSERT_GT(velocities[0], 0);
    animator.animateTo({0, 80}, {0.3, 0.86}, 0.1);
    EXPECT_NEAR(animator.valuesAt(0.1)[0], values[0], 1e-9);
    EXPECT_NEAR(animator.velocitiesAt(0.1)[0], velocities[0], 1e-9);
    // Still moving away for a moment before it turns back.
    EXPECT_GT(animator.valuesAt(0.105)[0], values[0]);
    EXPECT_NEAR(animator.valuesAt(2)[0], 0, 1e-3);
    EXPECT_NEAR(animator.valuesAt(2)[1], 80, 1e-3);
}

TEST(SpringAnimator, VelocityIsTheSlopeOfThePosition) {
    // One fraction for each branch of the formula: below, at and above 1.
    for (const double zeta : {0.5, 1.0, 1.5}) {
        SpringAnimator animator({10});
        animator.animateTo({-20}, {0.3, zeta}, 0);
        for (const double t : {0.02, 0.1, 0.25}) {
            // A central difference over two microseconds; the fixed 1e-3 in the tolerance matters
            // where the slope is close to zero.
            const double slope = (animator.valuesAt(t + 1e-6)[0] - animator.valuesAt(t - 1e-6)[0]) / 2e-6;
            EXPECT_NEAR(animator.velocitiesAt(t)[0], slope, std::abs(slope) * 1e-4 + 1e-3) << zeta << " " << t;
        }
    }
}

TEST(SpringAnimator, JumpAndZeroResponsePlaceAtRest) {
    SpringAnimator animator({0});
    animator.animateTo({5}, {0, 0.8}, 0);
    EXPECT_EQ(animator.valuesAt(0)[0], 5);
    // Leaves a motion running, so that the jump has something to discard.
    animator.animateTo({9}, {0.3, 0.8}, 1);
    animator.jumpTo({2});
    EXPECT_EQ(animator.valuesAt(1.01)[0], 2);
    EXPECT_TRUE(animator.isSettled(1.01));
}

}  // namespace
}  // namespace orbel
