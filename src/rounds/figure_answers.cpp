#include "rounds/figure_answers.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "compare/reading/figures.hpp"
#include "compare/renderers/number_format.hpp"
#include "rounds/rounds_plan.hpp"

namespace strovane::rounds {
namespace {

// "Bulk read, one thread; Small reads, team total": names with commas of
// their own are set apart by semicolons.
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text.append(text.empty() ? "" : "; ").append(name);
    }
    return text;
}

// "±60 %", "±4.5 %": a spread of a few per cent keeps a decimal.
std::string percent_either_way(double spread) {
    const double percent = (spread - 1.0) * 100.0;
    char text[32];
    std::snprintf(text, sizeof text, percent < 10.0 ? "%.1f" : "%.0f", percent);
    return std::string("\xc2\xb1") + text + " %";
}

}  // namespace

std::string figures_answer(const compare::comparison_table& table, std::size_t index, int rounds_allowed,
                           bool by_budget) {
    std::vector<std::string> beyond;
    std::vector<std::string> same;
    std::vector<std::string> noisy;
    std::vector<std::string> open;
    for (int row = 0; row < compare::figure_count; ++row) {
        const compare::figure which = compare::figure_at(row);
        const compare::table_cell& cell = table.cell(which, index);
        const std::string& name = compare::info_of(which).name;
        switch (cell.mark) {
            case compare::verdict::beyond_noise:
            case compare::verdict::beyond_noise_no_direction:
                beyond.push_back(cell.estimate ? name + " x" + compare::ratio_text(cell.estimate->estimate) + " (x" +
                                                     compare::ratio_text(cell.estimate->low) + " to x" +
                                                     compare::ratio_text(cell.estimate->high) + ")"
                                               : name);
                break;
            case compare::verdict::same_within:
                same.push_back(name);
                break;
            case compare::verdict::within_noise:
            case compare::verdict::too_few_for_figures:
                if (compare::within_reach(cell, rounds_allowed)) {
                    open.push_back(name);
                } else {
                    noisy.push_back(cell.rounds_spread
                                        ? name + " (rounds spread " + percent_either_way(*cell.rounds_spread) + ")"
                                        : name);
                }
                break;
            case compare::verdict::reference:
            case compare::verdict::too_few_runs:
            case compare::verdict::not_tested:
            case compare::verdict::none:
                break;
        }
    }
    const std::string within = table.smallest ? " within " + ratio_shown(*table.smallest) : std::string();
    std::vector<std::string> parts;
    if (!beyond.empty()) {
        parts.push_back("beyond the noise: " + listed(beyond));
    }
    if (!same.empty()) {
        parts.push_back("the same" + within + ": " + listed(same));
    }
    if (!noisy.empty()) {
        parts.push_back("too noisy here to settle" + within + " in " + (by_budget ? "this budget" : "these rounds") +
                        ": " + listed(noisy));
    }
    if (!open.empty()) {
        parts.push_back("not settled yet: " + listed(open));
    }
    std::string text;
    for (const std::string& part : parts) {
        text.append(text.empty() ? "" : ". ").append(part);
    }
    return text;
}

}  // namespace strovane::rounds
