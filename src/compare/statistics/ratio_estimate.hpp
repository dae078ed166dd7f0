#pragma once

#include <optional>
#include <vector>

namespace strovane::compare {

// How large a column's figure is against the first column's, with what
// certainty: the Hodges-Lehmann estimate of the ratio (the median of the
// ratios of every run of `other` to every run of `first`) and its
// distribution-free confidence interval, the ratios at the ranks the rank
// test's distribution gives (`rank_null`), at 1 - `level` or, where the
// runs are too few for that, at the highest level they allow
// (`confidence`, stated with it).
struct ratio_estimate {
    double estimate = 1.0;
    double low = 1.0;
    double high = 1.0;
    double confidence = 0.0;  // 1 - level or more where the runs allow it
};

// None where a side has no run, a figure is not above 0, the runs allow no
// interval (1 + 1), or the pairings pass `most_pairings`.
inline constexpr double most_pairings = 4e6;
std::optional<ratio_estimate> estimate_ratio(const std::vector<double>& first, const std::vector<double>& other,
                                             double level);

}  // namespace strovane::compare
