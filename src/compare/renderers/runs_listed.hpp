#pragma once

#include <cstddef>
#include <vector>

#include "compare/reading/column.hpp"

namespace strovane::compare {

// The "Runs compared" table every rendering of it walks: each label's runs,
// every one up to `listed_runs_of_a_label`; past that the first and last
// halves, with the count of those left out between them, so that a folder
// of a hundred thousand runs makes no longer a list than a hundred.
inline constexpr std::size_t listed_runs_of_a_label = 20;

struct listed_run {
    const column* label;
    const run_results* run;
    std::size_t left_out_before;  // runs of the label not listed just before this one
};
std::vector<listed_run> listed_runs(const std::vector<column>& columns);

}  // namespace strovane::compare
