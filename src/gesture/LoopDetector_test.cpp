/*
 * Tests loop detection in two ways: hand-built strokes with known answers, and random strokes
 * compared with a plain second implementation. The arc, line and concat helpers build paths for
 * detectLoop which, except in the long-path test, have at most 140 samples, so downsampling leaves
 * them untouched. The literal namespace recomputes area and bounds from scratch for each run, and
 * the last test demands exact equality with it. Both sides share reduceSamplePath, so the first
 * test checks that function on its own.
 */
#include "gesture/LoopDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace orbel {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// Both end angles are included, so the step is the sweep divided by samples - 1 and at least 2
// samples are needed. From 0 to 315 degrees in 8 samples the step is 45, which gives a regular
// octagon.
std::vector<Point> arc(Point centre, double radius, double fromDegrees, double toDegrees, int samples) {
    std::vector<Point> path;
    for (int i = 0; i < samples; ++i) {
        const double angle = (fromDegrees + (toDegrees - fromDegrees) * i / (samples - 1)) * kDegree;
        path.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return path;
}

std::vector<Point> line(Point from, Point to, int samples) {
    std::vector<Point> path;
    for (int i = 0; i < samples; ++i) {
        const double f = static_cast<double>(i) / (samples - 1);
        path.push_back({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    return path;
}

// Joints are not merged: where one part ends at the point the next one starts from, that point
// appears twice in the path.
std::vector<Point> concat(std::initializer_list<std::vector<Point>> parts) {
    std::vector<Point> path;
    for (const auto& part : parts) path.insert(path.end(), part.begin(), part.end());
    return path;
}

TEST(LoopDetector, DownsamplingKeepsEveryStrideThSampleAndTheLastOnce) {
    struct Case {
        std::size_t n, expectedCount, stride;
    };
    // With n = 281 the stride is 3: indices 0 to 279 give 94 samples, and 280 lies off the stride
    // and is added, making 95. With n = 141 the stride of 2 already lands on index 140, so nothing
    // is added to the 71.
    for (const Case c : {Case{100, 100, 1}, Case{140, 140, 1}, Case{141, 71, 2}, Case{280, 141, 2}, Case{281, 95, 3},
                         Case{1000, 126, 8}}) {
        std::vector<Point> samples;
        for (std::size_t i = 0; i < c.n; ++i) samples.push_back({static_cast<double>(i), 0});
        const auto reduced = reduceSamplePath(samples);
        ASSERT_EQ(reduced.size(), c.expectedCount) << "n = " << c.n;
        for (std::size_t i = 0; i + 1 < reduced.size(); ++i) EXPECT_EQ(reduced[i].x, static_cast<double>(i * c.stride));
        EXPECT_EQ(reduced.back().x, static_cast<double>(c.n - 1)) << "the last sample is kept exactly once";
    }
}

TEST(LoopDetector, TooFewSamplesYieldNoLoopHoweverWellShaped) {
    EXPECT_FALSE(detectLoop({}));
    // These seven samples would close well enough, their ends being about 38 apart, so it is the
    // sample count that rejects them.
    EXPECT_FALSE(detectLoop(arc({0, 0}, 50, 0, 315, 7)));
}

TEST(LoopDetector, ARegularOctagonIsTheSmallestLoop) {
    const auto octagon = arc({0, 0}, 50, 0, 315, 8);
    const auto loop = detectLoop(octagon);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->points, octagon);
    EXPECT_DOUBLE_EQ(loop->boundingRect.x, -50);
    EXPECT_DOUBLE_EQ(loop->boundingRect.y, -50);
    EXPECT_DOUBLE_EQ(loop->boundingRect.width, 100);
    EXPECT_DOUBLE_EQ(loop->boundingRect.height, 100);
}

// A box open at the bottom whose ends are `gap` apart, then a far-off point that no better run can use.
std::vector<Point> openBox(double width, double height, double endX) {
    // The first seven points form the box; the eighth brings the path to the minimum of 8 samples.
    // Both ends of the box lie at y = 0, so the closure gap is exactly endX.
    return {{0, 0},          {0, height / 2},     {0, height}, {width / 2, height},
            {width, height}, {width, height / 2}, {endX, 0},   {width, -1000}};
}

TEST(LoopDetector, AcceptanceThresholdsAreInclusive) {
    struct Case {
        const char* what;
        std::vector<Point> path;
        bool found;
    };
    // In each case one measure sits at or just past its limit while the others pass. A 28 by 40
    // box has a diagonal near 48.8, and 0.32 of that is only about 15.6, so the fixed gap of 28
    // applies.
    const Case cases[] = {
        {"closure gap exactly 28", openBox(28, 40, 28), true},
        {"closure gap just over 28", openBox(28.001, 40, 28.001), false},
        {"box exactly 22 wide", openBox(22, 40, 22), true},
        {"box just under 22 wide", openBox(21.999, 40, 21.999), false},
        {"box exactly 16 high", openBox(24, 16, 24), true},
        {"box just under 16 high", openBox(24, 15.999, 24), false},
    };
    for (const Case& c : cases) {
        const auto loop = detectLoop(c.path);
        EXPECT_EQ(loop.has_value(), c.found) << c.what;
        if (loop) {
            EXPECT_EQ(loop->points.size(), 7u) << c.what << ": a 7-point run is returned untrimmed";
        }
    }
}

TEST(LoopDetector, StraightAndFlatStrokesYieldNoLoop) {
    EXPECT_FALSE(detectLoop(line({0, 0}, {300, 0}, 60)));
    EXPECT_FALSE(detectLoop(line({0, 0}, {300, 12}, 60)));                                         // under 16 high
    // Size and closure pass here, but the way back cancels the area of the way out, so the fill
    // rule rejects the stroke.
    EXPECT_FALSE(detectLoop(concat({line({0, 0}, {300, 40}, 30), line({300, 40}, {0, 0}, 30)})));  // no area
}

TEST(LoopDetector, AnArcCountsAsALoopOnlyWhenItsEndsMeet) {
    EXPECT_FALSE(detectLoop(arc({0, 0}, 60, 30, 330, 60)));      // ends about 60 apart
    const auto loop = detectLoop(arc({0, 0}, 60, 10, 350, 60));  // ends about 21 apart
    ASSERT_TRUE(loop);
    // On the right the arc stops at 60 times cos 10°, about 59.1, so the width is about 119, just
    // inside the tolerance.
    EXPECT_NEAR(loop->boundingRect.width, 120, 1);
}

TEST(LoopDetector, DrawingDirectionDoesNotMatter) {
    // The 130 samples stay below the downsampling limit; a longer path could keep different
    // samples once reversed.
    auto path = concat({line({-150, -20}, {60, 0}, 20), arc({0, 0}, 60, 0, 370, 90), line({60, 10}, {200, 160}, 20)});
    const auto forward = detectLoop(path);
    std::reverse(path.begin(), path.end());
    const auto backward = detectLoop(path);
    ASSERT_TRUE(forward && backward);
    EXPECT_EQ(forward->boundingRect, backward->boundingRect);
}

TEST(LoopDetector, LeadInAndTailAreTrimmedAwayAndTheRectangleIsTheCirclesBox) {
    // The lead-in runs up the tangent at the circle's start, the tail leaves diagonally after a little overlap.
    const auto path =
        concat({line({60, -150}, {60, 0}, 25), arc({0, 0}, 60, 0, 370, 90), line({59.1, 10.4}, {250, 200}, 25)});
    const auto loop = detectLoop(path);
    ASSERT_TRUE(loop);
    EXPECT_NEAR(loop->boundingRect.x, -60, 0.5);
    EXPECT_NEAR(loop->boundingRect.y, -60, 0.5);
    EXPECT_NEAR(loop->boundingRect.width, 120, 1);
    EXPECT_NEAR(loop->boundingRect.height, 120, 1);
}

TEST(LoopDetector, OfTwoEqualLoopsTheEarlierWins) {
    const auto first = arc({0, 0}, 40, 0, 360, 40);
    auto second = first;
    for (Point& p : second) p.x += 500;
    const auto loop = detectLoop(concat({first, line({40, 0}, {540, 0}, 30), second}));
    ASSERT_TRUE(loop);
    // An equal area does not replace an earlier run. The first circle ends at x = 40, while its
    // copy starts at 460.
    EXPECT_LT(loop->boundingRect.maxX(), 100);
}

TEST(LoopDetector, LongPathsAnswerWithReducedPointsOnly) {
    const auto samples =
        concat({line({-300, 0}, {80, 0}, 200), arc({0, 0}, 80, 0, 365, 600), line({80, 5}, {300, 300}, 200)});
    ASSERT_EQ(samples.size(), 1000u);
    const auto reduced = reduceSamplePath(samples);
    const auto loop = detectLoop(samples);
    ASSERT_TRUE(loop);
    ASSERT_GE(loop->points.size(), 7u);
    const auto at = std::search(reduced.begin(), reduced.end(), loop->points.begin(), loop->points.end());
    EXPECT_NE(at, reduced.end()) << "the loop is a contiguous stretch of the reduced path";
}

// The rules read literally, with nothing computed incrementally: the detector must agree exactly.
namespace literal {

double distanceBetween(Point a, Point b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

// Sums the cross products along the run from s to e, both included, then adds the closing edge
// from e back to s. The absolute value makes the drawing direction irrelevant, but lobes that turn
// opposite ways still cancel, as in a figure of eight.
double shoelace(const std::vector<Point>& p, std::size_t s, std::size_t e) {
    double sum = 0;
    for (std::size_t i = s + 1; i <= e; ++i) sum += p[i - 1].x * p[i].y - p[i - 1].y * p[i].x;
    return std::abs(sum + p[e].x * p[s].y - p[e].y * p[s].x) * 0.5;
}

Rect box(const std::vector<Point>& p, std::size_t s, std::size_t e) {
    double minX = p[s].x, maxX = p[s].x, minY = p[s].y, maxY = p[s].y;
    for (std::size_t i = s; i <= e; ++i) {
        minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Works in two passes: the first picks the acceptable run with the largest area, the second moves
// its ends inwards to the closest pair that keeps enough of that area.
std::optional<DetectedLoop> detect(const std::vector<Point>& samples) {
    if (samples.size() < 8) return std::nullopt;
    const auto p = reduceSamplePath(samples);
    const std::size_t n = p.size();
    if (n < 8) return std::nullopt;
    double best = 0;
    std::optional<std::pair<std::size_t, std::size_t>> run;
    // Adding 7 to s, rather than subtracting it from n, keeps the unsigned arithmetic from
    // wrapping. The index e is included, so the shortest run has 7 points.
    for (std::size_t s = 0; s + 7 <= n; ++s) {
        for (std::size_t e = s + 6; e < n; ++e) {
            const Rect b = box(p, s, e);
            if (b.width < 22 || b.height < 16) continue;
            // The allowed gap grows with the shape once the diagonal passes 87.5; a 120 by 120 box
            // allows about 54.3.
            const double limit = std::max(28.0, 0.32 * std::sqrt(b.width * b.width + b.height * b.height));
            if (distanceBetween(p[s], p[e]) > limit) continue;
            const double area = shoelace(p, s, e);
            // The strict comparison keeps the earliest of equal runs, and because best starts at 0
            // a run without area is not taken.
            if (area > best && area >= 0.22 * (b.height * b.width)) best = area, run = {s, e};
        }
    }
    if (!run) return std::nullopt;
    std::vector<Point> r(p.begin() + run->first, p.begin() + run->second + 1);
    std::size_t k0 = 0, t0 = r.size() - 1;
    if (r.size() >= 9) {
        double g = distanceBetween(r.front(), r.back());
        for (std::size_t k = 0; k + 7 <= r.size(); ++k)
            for (std::size_t t = k + 6; t < r.size(); ++t) {
                const double h = distanceBetween(r[k], r[t]);
                // The area is compared with that of the untrimmed run, so successively closer
                // pairs cannot together cut away more than 15 percent.
                if (h < g && shoelace(r, k, t) >= 0.85 * best) g = h, k0 = k, t0 = t;
            }
    }
    std::vector<Point> l(r.begin() + k0, r.begin() + t0 + 1);
    return DetectedLoop{l, box(l, 0, l.size() - 1)};
}

}  // namespace literal

TEST(LoopDetector, AgreesExactlyWithTheRulesReadLiterallyOnGeneratedPaths) {
    // The fixed seed repeats the same paths under the same standard library, so a reported trial
    // can be run again.
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> unit(0, 1);
    int loops = 0;
    for (int trial = 0; trial < 600; ++trial) {
        std::vector<Point> path;
        // Gives 8 to 307 samples, so paths fall on both sides of the downsampling limit of 140.
        const int count = 8 + static_cast<int>(unit(random) * 300);
        const double radius = 10 + unit(random) * 120;
        const double sweep = 200 + unit(random) * 300;
        const double jitter = unit(random) * 8;
        const double leadIn = unit(random) < 0.5 ? unit(random) * 200 : 0;
        for (int i = 0; i < count; ++i) {
            const double f = static_cast<double>(i) / count;
            const double angle = f * sweep * kDegree;
            const double r = radius * (1 + 0.3 * std::sin(3 * angle) * unit(random));
            path.push_back({r * std::cos(angle) + leadIn * (1 - f) + jitter * unit(random),
                            r * std::sin(angle) * (0.5 + unit(random) * 0.01) + jitter * unit(random)});
        }
        // Some paths are pure random walks, whose self-crossings exercise the signed area.
        if (trial % 5 == 0) {
            Point at{0, 0};
            // Overwrites every generated point and keeps only their number; each step moves at
            // most 20 along each axis from the previous point.
            for (Point& p : path) at = p = {at.x + (unit(random) - 0.5) * 40, at.y + (unit(random) - 0.5) * 40};
        }
        const auto expected = literal::detect(path);
        const auto actual = detectLoop(path);
        ASSERT_EQ(actual.has_value(), expected.has_value()) << "trial " << trial;
        if (!expected) continue;
        ++loops;
        EXPECT_EQ(actual->points, expected->points) << "trial " << trial;
        EXPECT_EQ(actual->boundingRect, expected->boundingRect) << "trial " << trial;
    }
    // Trials where both sides find nothing compare no points, so too few loops would leave the
    // comparison nearly empty.
    EXPECT_GT(loops, 200) << "the generator must produce loops to compare";
}

}  // namespace
}  // namespace orbel
