#include "compare/renderers/figure_answers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "compare/reading/figures.hpp"
#include "compare/renderers/number_format.hpp"
#include "compare/renderers/table_texts.hpp"

namespace strovane::compare {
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

// The rates of column `index` that `taken` takes, grouped: beyond the noise
// with their ratios and intervals, the same within xR, too noisy to settle
// within `rounds_allowed` rounds in all, not settled yet.
template <typename taken_rows>
std::string grouped_answer(const comparison_table& table, std::size_t index, int rounds_allowed, bool by_budget,
                           taken_rows taken) {
    std::vector<std::string> beyond;
    std::vector<std::string> same;
    std::vector<std::string> noisy;
    std::vector<std::string> open;
    for (int row = 0; row < figure_count; ++row) {
        const figure which = figure_at(row);
        if (!taken(which)) {
            continue;
        }
        const table_cell& cell = table.cell(which, index);
        const std::string& name = info_of(which).name;
        switch (cell.mark) {
            case verdict::beyond_noise:
            case verdict::beyond_noise_no_direction:
                beyond.push_back(cell.estimate ? name + " x" + ratio_text(cell.estimate->estimate) + " (x" +
                                                     ratio_text(cell.estimate->low) + " to x" +
                                                     ratio_text(cell.estimate->high) + ")"
                                               : name);
                break;
            case verdict::same_within:
                same.push_back(name);
                break;
            case verdict::within_noise:
            case verdict::too_few_for_figures:
                if (within_reach(cell, rounds_allowed)) {
                    open.push_back(name);
                } else {
                    noisy.push_back(cell.rounds_spread
                                        ? name + " (rounds spread " + percent_either_way(*cell.rounds_spread) + ")"
                                        : name);
                }
                break;
            case verdict::reference:
            case verdict::too_few_runs:
            case verdict::not_tested:
            case verdict::none:
                break;
        }
    }
    const std::string within =
        table.smallest ? std::string(" within x").append(asked_ratio_text(*table.smallest)) : std::string();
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

}  // namespace

std::string figures_answer(const comparison_table& table, std::size_t index, int rounds_allowed, bool by_budget) {
    return grouped_answer(table, index, rounds_allowed, by_budget, [](figure) { return true; });
}

std::string answered_figures(const comparison_table& table, std::size_t index, const std::vector<figure>& which) {
    return grouped_answer(table, index, 0, false, [&](figure row) {
        return answered(table.cell(row, index).mark) && std::find(which.begin(), which.end(), row) != which.end();
    });
}

std::string rounds_answer(const comparison_table& table, std::size_t index) {
    const table_cell& overall = table.summaries[index].overall;
    if (!table.rounds_known || overall.rounds == 0) {
        return "";
    }
    std::string text = table.columns[index].label + " against " + table.columns.front().label + ", after " +
                       std::to_string(overall.rounds) + (overall.rounds == 1 ? " round: " : " rounds: ");
    switch (overall.mark) {
        case verdict::beyond_noise:
        case verdict::beyond_noise_no_direction:
            text += "beyond the noise overall";
            break;
        case verdict::same_within:
            text += "the same within x" + asked_ratio_text(*table.smallest) + " overall";
            break;
        case verdict::within_noise:
            text += "within the noise overall";
            break;
        case verdict::too_few_runs:
        case verdict::too_few_for_figures:
        case verdict::reference:
        case verdict::not_tested:
        case verdict::none:
            text += "too few rounds to tell overall";
            break;
    }
    if (overall.estimate) {
        text += ", " + estimate_text(*overall.estimate);
    }
    const int most = table.holding.looks.after_each_round() ? table.holding.looks.most_rounds : overall.rounds;
    const std::string figures = figures_answer(table, index, most, false);
    return figures.empty() ? text : text + "; the figures one by one: " + figures;
}

std::string fleet_answer(const fleet_table& table) {
    const std::size_t machines = table.machines.size();
    const std::string held = "(the run-to-run noise held at 5 % over " + std::to_string(machines) +
                             (machines == 1 ? " machine" : " machines") + " and their rates, " +
                             std::to_string(table.tests) + " tests)";
    // Runs too few to tell are said, never passed off as a fleet alike.
    std::string too_few;
    if (table.too_few > 0) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a
        // literal put before a temporary string.
        too_few.append(" ").append(std::to_string(table.too_few)).append(" of the ");
        too_few.append(std::to_string(table.tests)).append(" rates had too few runs to tell (?): ");
        too_few.append("with these tests held together each machine needs ");
        too_few.append(std::to_string(table.fewest_runs_to_tell)).append(" runs at the least.");
    }
    if (machines < 2) {
        return "A fleet of one machine: no other to set it against; its medians are in the table.";
    }
    if (table.standing_out == 0 && table.too_few == table.tests) {
        return "Too few runs to tell any machine of the " + std::to_string(machines) + " from the fleet " + held +
               ": each machine needs " + std::to_string(table.fewest_runs_to_tell) + " runs at the least.";
    }
    if (table.standing_out == 0) {
        return "No machine of the " + std::to_string(machines) + " stands out from the fleet " + held + "." + too_few;
    }
    std::string text = std::to_string(table.standing_out) + " of " + std::to_string(machines) +
                       (table.standing_out == 1 ? " machines stands out" : " machines stand out") + " from the fleet " +
                       held + ": ";
    std::size_t named = 0;
    for (const fleet_machine& machine : table.machines) {
        if (machine.standing_out == 0 || named == most_fleet_named) {
            break;
        }
        std::vector<std::string> rates;
        for (int index = 0; index < figure_count; ++index) {
            const fleet_cell& cell = machine.cells[static_cast<std::size_t>(index)];
            if (cell.mark == verdict::beyond_noise && cell.ratio) {
                rates.push_back(info_of(figure_at(index)).name + " x" + ratio_text(*cell.ratio));
            }
        }
        std::string at;
        for (std::size_t r = 0; r < rates.size(); ++r) {
            at += (r == 0 ? "" : r + 1 == rates.size() ? " and " : ", ") + rates[r];
        }
        text += (named == 0 ? "" : "; ") + machine.label + " at " + at;
        ++named;
    }
    if (static_cast<std::size_t>(table.standing_out) > named) {
        text += "; and " + std::to_string(static_cast<std::size_t>(table.standing_out) - named) +
                " more, every one in the table";
    }
    return text + ". The others stand out at no rate." + too_few;
}

}  // namespace strovane::compare
