#include "compare/statistics/resampling_draws.hpp"

#include <algorithm>
#include <cmath>

namespace strovane::compare {

std::size_t draws::index_below(std::size_t count) {
    return std::min(count - 1, static_cast<std::size_t>(uniform() * static_cast<double>(count)));
}

long long draws::binomial(long long trials, double chance) {
    if (trials <= 0 || !(chance > 0.0)) {
        return 0;
    }
    if (chance >= 1.0) {
        return trials;
    }
    if (chance > 0.5) {
        return trials - binomial(trials, 1.0 - chance);
    }
    const double mean = static_cast<double>(trials) * chance;
    if (mean < 30.0) {
        const double u = uniform();
        double probability = std::pow(1.0 - chance, static_cast<double>(trials));
        double cumulative = probability;
        long long count = 0;
        while (u > cumulative && count < trials && probability > 0.0) {
            probability *=
                static_cast<double>(trials - count) / static_cast<double>(count + 1) * chance / (1.0 - chance);
            ++count;
            cumulative += probability;
        }
        return count;
    }
    // Box-Muller, from two uniforms.
    const double radius = std::sqrt(-2.0 * std::log(1.0 - uniform()));
    const double normal = radius * std::cos(2.0 * 3.14159265358979323846 * uniform());
    const double drawn = std::round(mean + normal * std::sqrt(mean * (1.0 - chance)));
    return std::clamp(static_cast<long long>(drawn), 0LL, trials);
}

}  // namespace strovane::compare
