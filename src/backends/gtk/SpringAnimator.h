#pragma once

#include "platform/Observable.h"

#include <cstddef>
#include <vector>

namespace orbel {

// Moves a set of values towards their targets as damped springs of unit mass: the stiffness comes from the
// response (the period of the undamped spring) and the damping from the damping fraction (1 settles without
// overshoot). A new target keeps each value's position and velocity, so a spring that is retargeted half-way
// bends smoothly instead of jumping. Times are seconds on any clock that never goes backwards.
class SpringAnimator {
public:
    explicit SpringAnimator(std::vector<double> initial);

    // Starts towards `target` from where the values are at `now`, with their velocity at `now`.
    void animateTo(const std::vector<double>& target, Spring spring, double now);
    // Puts every value at `target` at rest.
    void jumpTo(const std::vector<double>& target);

    std::vector<double> valuesAt(double now) const;
    std::vector<double> velocitiesAt(double now) const;
    const std::vector<double>& targets() const { return targets_; }
    // Whether every value is within 0.005 of its target and nearly still.
    bool isSettled(double now) const;

private:
    struct Motion {
        double displacement = 0;  // from the target, at the start
        double velocity = 0;      // at the start
    };
    // Displacement and velocity of one motion after `t` seconds.
    void advance(const Motion& motion, double t, double& displacement, double& velocity) const;

    std::vector<double> targets_;
    std::vector<Motion> motions_;
    Spring spring_{};
    double start_ = 0;
};

}  // namespace orbel
