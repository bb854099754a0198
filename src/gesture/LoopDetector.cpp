/*
 * Finds the stretch of a pointer path that best forms a closed loop, and returns its points with
 * their bounding box. detectLoop thins the samples, lets bestAreaRun pick the run enclosing the
 * most area among those that nearly close, and has trimClosure cut off overlapping ends. The
 * functions share no state, and an empty result means that the path is too short or no run passes
 * the tests.
 */
#include "gesture/LoopDetector.h"

#include <cmath>
#include <cstddef>

namespace orbel {

namespace {

constexpr std::size_t kMinimumSamples = 8;
constexpr double kReductionTarget = 140;
constexpr std::size_t kMinimumRunSpan = 6;  // end index − start index: at least 7 points
constexpr double kMinimumBoxWidth = 22;
constexpr double kMinimumBoxHeight = 16;
constexpr double kClosureFloor = 28;
// With the floor of 28, this factor takes over once the box diagonal exceeds 87.5. A 160 by 160
// box has a diagonal of about 226.3 and may stay open by about 72.4.
constexpr double kClosureFactor = 0.32;
constexpr double kFillRatio = 0.22;
constexpr double kTrimmingAreaRatio = 0.85;
constexpr std::size_t kTrimmingThreshold = 9;

double gap(Point a, Point b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

double edgeTerm(Point a, Point b) { return a.x * b.y - a.y * b.x; }

// Shoelace area of path[first..last] closed by the chord from last back to first.
double enclosedArea(const std::vector<Point>& path, std::size_t first, std::size_t last) {
    double sum = 0;
    for (std::size_t i = first + 1; i <= last; ++i) sum += edgeTerm(path[i - 1], path[i]);
    return std::abs(sum + edgeTerm(path[last], path[first])) * 0.5;
}

struct Run {
    std::size_t start = 0;
    std::size_t end = 0;
    double area = 0;
};

// Tries each start with each later end. Box and shoelace sum grow by one point at a time, so a
// candidate needs only its closing edge added. The sum is signed, so lobes drawn in opposite
// directions cancel, and the fill test rejects flat or self-cancelling strokes.
std::optional<Run> bestAreaRun(const std::vector<Point>& path) {
    const std::size_t count = path.size();
    std::optional<Run> best;
    double bestArea = 0;
    for (std::size_t s = 0; s + kMinimumRunSpan < count; ++s) {
        double minX = path[s].x, maxX = path[s].x, minY = path[s].y, maxY = path[s].y;
        double sum = 0;
        for (std::size_t e = s + 1; e < count; ++e) {
            const Point p = path[e];
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            sum += edgeTerm(path[e - 1], p);

            const double width = maxX - minX;
            const double height = maxY - minY;
            if (e - s < kMinimumRunSpan || width < kMinimumBoxWidth || height < kMinimumBoxHeight) continue;
            const double diagonal = std::sqrt(width * width + height * height);
            if (gap(path[s], p) > std::max(kClosureFloor, kClosureFactor * diagonal)) continue;
            const double area = std::abs(sum + edgeTerm(p, path[s])) * 0.5;
            // The strict comparison keeps the earliest run when areas are equal.
            if (area > bestArea && area >= kFillRatio * (height * width)) {
                bestArea = area;
                best = Run{s, e, area};
            }
        }
    }
    return best;
}

// The sub-stretch of `run` whose ends meet most closely while it keeps enough of the run's area.
std::vector<Point> trimClosure(const std::vector<Point>& run, double bestArea) {
    const std::size_t v = run.size();
    if (v < kTrimmingThreshold) return run;
    double bestGap = gap(run[0], run[v - 1]);
    const double areaFloor = kTrimmingAreaRatio * bestArea;
    std::size_t chosenStart = 0, chosenEnd = v - 1;
    for (std::size_t k = 0; k + kMinimumRunSpan < v; ++k) {
        for (std::size_t t = k + kMinimumRunSpan; t < v; ++t) {
            const double g = gap(run[k], run[t]);
            // The cheap gap test comes first, so the area is summed just for pairs that would
            // improve the result. Without the area floor, a tiny stretch with close ends could
            // replace the loop.
            if (g < bestGap && enclosedArea(run, k, t) >= areaFloor) {
                bestGap = g;
                chosenStart = k;
                chosenEnd = t;
            }
        }
    }
    return {run.begin() + static_cast<std::ptrdiff_t>(chosenStart),
            run.begin() + static_cast<std::ptrdiff_t>(chosenEnd) + 1};
}

// Needs at least one point; runs and their trimmed stretches have seven or more.
Rect bounds(const std::vector<Point>& points) {
    double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

// Keeps every m-th sample and always the last, so the end of the stroke is not lost. For 300
// samples, m is 3: indices 0 to 297 give 100 points, and the last makes 101. This bounds the
// quadratic searches that follow.
std::vector<Point> reduceSamplePath(const std::vector<Point>& samples) {
    const std::size_t n = samples.size();
    if (n == 0) return {};
    const double stride = std::ceil(static_cast<double>(n) / kReductionTarget);
    const std::size_t m = stride < 2 ? 1 : static_cast<std::size_t>(stride);
    std::vector<Point> reduced;
    reduced.reserve(n / m + 2);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (i % m == 0) reduced.push_back(samples[i]);
    }
    reduced.push_back(samples[n - 1]);
    return reduced;
}

std::optional<DetectedLoop> detectLoop(const std::vector<Point>& samples) {
    if (samples.size() < kMinimumSamples) return std::nullopt;
    const std::vector<Point> path = reduceSamplePath(samples);
    if (path.size() < kMinimumSamples) return std::nullopt;

    const std::optional<Run> best = bestAreaRun(path);
    if (!best) return std::nullopt;

    const std::vector<Point> run(path.begin() + static_cast<std::ptrdiff_t>(best->start),
                                 path.begin() + static_cast<std::ptrdiff_t>(best->end) + 1);
    std::vector<Point> loop = trimClosure(run, best->area);
    const Rect rect = bounds(loop);
    return DetectedLoop{std::move(loop), rect};
}

}  // namespace orbel
