#pragma once

#include <string>

#include "compare/model/fleet_comparison.hpp"

namespace strovane::compare {

// A fleet's page: the answer first, then the table of a row a machine and
// a column a rate, each cell that stands out highlighted, its median and
// p in its tooltip; the fleet's medians last, the notes under it. Its start
// and seal are every page's (`html_page.hpp`).
std::string fleet_page(const fleet_table& table);

}  // namespace strovane::compare
