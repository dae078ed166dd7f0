#include "compare/model/fleet_comparison.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "compare/statistics/mann_whitney.hpp"
#include "compare/statistics/rank_null.hpp"

namespace strovane::compare {
namespace {

struct fleet_test {
    double p;
    std::size_t machine;
    int figure;
};

// The farthest any of its rates beyond the noise lies from the fleet, as a
// log ratio's size: machines that stand out most come first.
double farthest(const fleet_machine& machine) {
    double most = 0.0;
    for (const fleet_cell& cell : machine.cells) {
        if (cell.mark == verdict::beyond_noise && cell.ratio && *cell.ratio > 0.0) {
            most = std::max(most, std::abs(std::log(*cell.ratio)));
        }
    }
    return most;
}

}  // namespace

fleet_table make_fleet_table(const std::vector<column>& columns) {
    fleet_table table;
    table.machines.resize(columns.size());
    for (std::size_t m = 0; m < columns.size(); ++m) {
        table.machines[m].label = columns[m].label;
        table.machines[m].runs = runs_with_figures(columns[m]);
        for (const run_results& run : columns[m].runs) {
            table.machines[m].files.push_back(run.file);
        }
        table.runs += table.machines[m].runs;
    }
    std::vector<fleet_test> tests;
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        const bool rate = !info_of(which).improvement;
        // Every run of the figure, whose machine each is, ranked once.
        std::vector<double> values;
        std::vector<std::size_t> owner;
        std::vector<double> medians;
        for (std::size_t m = 0; m < columns.size(); ++m) {
            fleet_cell& cell = table.machines[m].cells[static_cast<std::size_t>(index)];
            cell.figures = summarize(columns[m], which);
            if (cell.figures.median) {
                medians.push_back(*cell.figures.median);
            }
            for (const run_results& run : columns[m].runs) {
                if (run[which]) {
                    values.push_back(*run[which]);
                    owner.push_back(m);
                }
            }
        }
        const std::optional<double> fleet_median = median_of(medians);
        table.fleet_median[static_cast<std::size_t>(index)] = fleet_median;
        std::vector<long long> ranks = doubled_ranks_of(values);
        std::vector<std::vector<long long>> ranks_of(columns.size());
        for (std::size_t at = 0; at < values.size(); ++at) {
            ranks_of[owner[at]].push_back(ranks[at]);
        }
        pooled_rank_test ranked(std::move(ranks));
        for (std::size_t m = 0; m < columns.size(); ++m) {
            fleet_cell& cell = table.machines[m].cells[static_cast<std::size_t>(index)];
            if (!cell.figures.median) {
                continue;
            }
            cell.ratio = fleet_median && *fleet_median > 0.0
                             ? std::optional<double>(*cell.figures.median / *fleet_median)
                             : std::nullopt;
            cell.others = static_cast<int>(values.size()) - cell.figures.runs;
            if (!rate) {
                cell.mark = verdict::not_tested;
                continue;
            }
            if (cell.others == 0) {
                continue;
            }
            cell.p_value = ranked.p(ranks_of[m]);
            tests.push_back({*cell.p_value, m, index});
        }
    }
    // Holm's step-down over every machine's every rate: the smallest p
    // against the level over all of them, the next over one fewer, until
    // one is not beyond.
    table.tests = tests.size();
    std::sort(tests.begin(), tests.end(),
              [](const fleet_test& one, const fleet_test& other) { return one.p < other.p; });
    bool stepping = true;
    for (std::size_t step = 0; step < tests.size(); ++step) {
        const fleet_test& test = tests[step];
        fleet_cell& cell = table.machines[test.machine].cells[static_cast<std::size_t>(test.figure)];
        stepping = stepping && test.p <= table.level / static_cast<double>(tests.size() - step);
        if (stepping) {
            cell.mark = verdict::beyond_noise;
            ++table.machines[test.machine].standing_out;
            continue;
        }
        // Runs too few for any arrangement of them to pass the first step
        // cannot tell, whatever they hold.
        const bool can_tell =
            runs_can_reach(cell.figures.runs, cell.others, table.level / static_cast<double>(tests.size()));
        cell.mark = can_tell ? verdict::within_noise : verdict::too_few_runs;
    }
    for (const fleet_machine& machine : table.machines) {
        table.standing_out += machine.standing_out > 0 ? 1 : 0;
        for (const fleet_cell& cell : machine.cells) {
            table.too_few += cell.mark == verdict::too_few_runs ? 1 : 0;
        }
    }
    // Every machine with as many runs, one against the others, at the first
    // step's level.
    constexpr int most_runs_asked = 1000;
    const int others = static_cast<int>(table.machines.size()) - 1;
    for (int runs = 1; runs <= most_runs_asked && !tests.empty() && others > 0; ++runs) {
        if (runs_can_reach(runs, others * runs, table.level / static_cast<double>(tests.size()))) {
            table.fewest_runs_to_tell = runs;
            break;
        }
    }
    std::stable_sort(table.machines.begin(), table.machines.end(),
                     [](const fleet_machine& one, const fleet_machine& other) {
                         if ((one.standing_out > 0) != (other.standing_out > 0)) {
                             return one.standing_out > 0;
                         }
                         if (one.standing_out == 0) {
                             return false;
                         }
                         if (one.standing_out != other.standing_out) {
                             return one.standing_out > other.standing_out;
                         }
                         return farthest(one) > farthest(other);
                     });
    return table;
}

}  // namespace strovane::compare
