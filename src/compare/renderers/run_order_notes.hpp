#pragma once

#include <string>
#include <vector>

#include "compare/reading/column.hpp"
#include "compare/statistics/run_order.hpp"

namespace strovane::compare {

// What the runs' time stamps tell, in the lines under a table.
std::vector<std::string> run_order_notes(const run_order& order, const std::vector<column>& columns);

}  // namespace strovane::compare
