#include "rounds/rounds_budget.hpp"

#include <algorithm>
#include <cmath>

namespace strovane::rounds {

std::optional<double> rounds_budget::pace(double elapsed, int rounds_finished) {
    if (rounds_finished < 1 || !(elapsed >= 0.0)) {
        return std::nullopt;
    }
    // A round that took no time that the clock could see still takes some.
    return std::max(elapsed / rounds_finished, 1e-6);
}

int rounds_budget::rounds_allowed(double elapsed, int rounds_finished, int most) const {
    const std::optional<double> each = pace(elapsed, rounds_finished);
    if (!seconds_ || !each) {
        return most;
    }
    const double left = std::max(0.0, *seconds_ - elapsed);
    const double more = std::floor(left / *each);
    return std::min(most, rounds_finished + static_cast<int>(std::min(more, static_cast<double>(most))));
}

bool rounds_budget::ends_before_another(double elapsed, int rounds_finished) const {
    const std::optional<double> each = pace(elapsed, rounds_finished);
    return seconds_ && each && elapsed + *each > *seconds_;
}

double rounds_budget::seconds_left(double estimate, double elapsed) const {
    return seconds_ ? std::min(estimate, std::max(0.0, *seconds_ - elapsed)) : estimate;
}

bool rounds_budget::cuts(double estimate, double elapsed) const { return seconds_ && estimate > *seconds_ - elapsed; }

}  // namespace strovane::rounds
