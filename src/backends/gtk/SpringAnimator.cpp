/*
 * Works out damped springs in closed form: nothing is stepped, so a value at any time follows from
 * the displacement and velocity stored when its motion began, and reading it changes no state.
 * Starting a motion samples position and speed and restates them relative to the new target; the
 * queries run each stored motion through the formula and add the target back. All values share one
 * spring and one start time.
 */
#include "backends/gtk/SpringAnimator.h"

#include <cmath>
#include <numbers>

namespace orbel {

namespace {

constexpr double kSettledDistance = 5e-3;
// In value units per second. Both limits must hold, since a spring crossing its target has no
// displacement but is still fast.
constexpr double kSettledSpeed = 5e-2;

}  // namespace

SpringAnimator::SpringAnimator(std::vector<double> initial)
    : targets_(std::move(initial)), motions_(targets_.size()) {}

void SpringAnimator::animateTo(const std::vector<double>& target, Spring spring, double now) {
    if (spring.response <= 0 || target.size() != targets_.size()) {
        jumpTo(target);
        return;
    }
    // Sampled before targets_, spring_ and start_ change, because the samples depend on all three.
    // A value at 40 sent to 100 then starts with a displacement of -60.
    const auto values = valuesAt(now);
    const auto velocities = velocitiesAt(now);
    for (std::size_t i = 0; i < targets_.size(); ++i) motions_[i] = {values[i] - target[i], velocities[i]};
    targets_ = target;
    spring_ = spring;
    start_ = now;
}

void SpringAnimator::jumpTo(const std::vector<double>& target) {
    targets_ = target;
    // A zeroed motion gives no displacement and no speed at any time, so start_ may stay as it
    // was.
    motions_.assign(targets_.size(), Motion{});
    spring_ = {};
}

void SpringAnimator::advance(const Motion& motion, double t, double& displacement, double& velocity) const {
    const double d0 = motion.displacement, v0 = motion.velocity;
    if (spring_.response <= 0) {
        displacement = velocity = 0;
        return;
    }
    if (t <= 0) {
        displacement = d0;
        velocity = v0;
        return;
    }
    const double omega = 2 * std::numbers::pi / spring_.response;
    const double zeta = std::max(spring_.dampingFraction, 0.0);
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        // Chosen so that the velocity below comes to v0 at t = 0.
        const double b = (v0 + zeta * omega * d0) / omegaD;
        const double c = std::cos(omegaD * t), s = std::sin(omegaD * t);
        displacement = decay * (d0 * c + b * s);
        velocity = decay * ((b * omegaD - zeta * omega * d0) * c - (d0 * omegaD + zeta * omega * b) * s);
    } else if (zeta == 1) {
        const double decay = std::exp(-omega * t);
        const double b = v0 + omega * d0;
        displacement = decay * (d0 + b * t);
        velocity = decay * (b - omega * (d0 + b * t));
    } else {
        const double root = omega * std::sqrt(zeta * zeta - 1);
        const double r1 = -zeta * omega + root, r2 = -zeta * omega - root;
        // Splits the start between the two decays: a + b is d0, and a * r1 + b * r2 is v0.
        const double a = (v0 - r2 * d0) / (r1 - r2), b = d0 - a;
        displacement = a * std::exp(r1 * t) + b * std::exp(r2 * t);
        velocity = a * r1 * std::exp(r1 * t) + b * r2 * std::exp(r2 * t);
    }
}

std::vector<double> SpringAnimator::valuesAt(double now) const {
    std::vector<double> values(targets_.size());
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        double d = 0, v = 0;
        advance(motions_[i], now - start_, d, v);
        values[i] = targets_[i] + d;
    }
    return values;
}

std::vector<double> SpringAnimator::velocitiesAt(double now) const {
    std::vector<double> velocities(targets_.size());
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        double d = 0;
        advance(motions_[i], now - start_, d, velocities[i]);
    }
    return velocities;
}

bool SpringAnimator::isSettled(double now) const {
    for (const Motion& motion : motions_) {
        double d = 0, v = 0;
        advance(motion, now - start_, d, v);
        if (std::abs(d) > kSettledDistance || std::abs(v) > kSettledSpeed) return false;
    }
    return true;
}

}  // namespace orbel
