#pragma once

#include <string>

#include "compare/model/comparison.hpp"
#include "compare/model/fleet_comparison.hpp"
#include "compare/renderers/output_seal.hpp"

namespace strovane::compare {

// The start of every JSON export, its first member at the top level, then
// its seal (`output_seal.hpp`).
inline constexpr const char* json_start = "{\n  \"generator\": \"strovane-compare\",\n";
inline constexpr seal_form json_seal{"  \"content_digest\": \"", "\",\n"};

// The same rows as "figures", after "inputs": each file's label, name, time
// stamp and thread count; then each label's "summaries". A missing figure
// is null.
std::string json_export(const comparison_table& table);

// A fleet's: under "fleet" the answer and how its error is held, under
// "machines" each machine in the table's order with its files and, for
// every figure, its median, range, the fleet's median, its ratio to it, the
// p of its runs against the others' and its verdict.
std::string fleet_json_export(const fleet_table& table);

}  // namespace strovane::compare
