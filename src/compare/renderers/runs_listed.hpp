#pragma once

#include <cstddef>
#include <vector>

#include "compare/reading/column.hpp"

namespace strovane::compare {

// A label's runs as the outputs list them: every one up to
// `listed_runs_of_a_label`; past that the first and last halves, so that
// a folder of a hundred thousand runs makes no longer a list than a hundred.
inline constexpr std::size_t listed_runs_of_a_label = 20;
std::vector<std::size_t> listed_runs(const column& shown);

}  // namespace strovane::compare
