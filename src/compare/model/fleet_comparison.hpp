#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/reading/column.hpp"
#include "compare/reading/figures.hpp"

namespace strovane::compare {

// A fleet's machines each set against the fleet, a row a machine: what a
// comparison of hundreds of machines is asked, which of them stand out, at
// what and by how much. Each of its rates: the machine's median against the
// median machine's (the median of every machine's median), and whether its
// runs stand out from every other machine's beyond the run-to-run noise, by
// the rank test of the two (`mann_whitney`), every machine's every rate held
// together at 0.05 by Holm's step-down. An improvement, the ratio of two
// rates, is shown and not tested (`verdict::not_tested`), as in a table of
// columns.
struct fleet_cell {
    summary figures;                // the machine's runs
    std::optional<double> ratio;    // its median over the median machine's
    std::optional<double> p_value;  // its runs against every other machine's
    int others = 0;                 // the other machines' runs of the figure
    verdict mark = verdict::none;
};

struct fleet_machine {
    std::string label;
    std::size_t runs = 0;
    std::vector<std::string> files;  // its runs' results files
    std::array<fleet_cell, figure_count> cells{};
    int standing_out = 0;  // its rates beyond the noise
};

struct fleet_table {
    // Those that stand out first (most rates, then the farthest apart), the
    // others in the order given.
    std::vector<fleet_machine> machines;
    std::array<std::optional<double>, figure_count> fleet_median{};  // the median machine's
    std::size_t runs = 0;
    std::size_t tests = 0;  // the machines' rates tested, all held together
    double level = noise_level;
    int standing_out = 0;  // machines with a rate beyond the noise
    // Rates whose runs are too few for any arrangement of them to pass, and
    // the fewest runs a machine needs for its rates to be told at all.
    std::size_t too_few = 0;
    int fewest_runs_to_tell = 0;

    const fleet_cell& cell(std::size_t machine, figure which) const {
        return machines[machine].cells[static_cast<std::size_t>(static_cast<int>(which))];
    }
};

fleet_table make_fleet_table(const std::vector<column>& columns);

}  // namespace strovane::compare
