// A fleet's machines each set against the fleet: the error of naming a
// machine that does not stand out, measured by a simulation written here
// (machines' runs drawn as real runs come: each measure's one-thread rate
// and team total moving together, a run's drift shared by every rate, heavy
// tails), and the table as a terminal shows it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compare/model/fleet_comparison.hpp"
#include "compare/reading/column.hpp"
#include "compare/reading/figures.hpp"
#include "compare/renderers/fleet_text.hpp"

namespace strovane {
namespace {

using compare::aggregate;
using compare::figure;
using layout::measure;

constexpr double family_error = 0.05;
// The rates of a run: every figure but the improvements, each a ratio of two.
constexpr auto rates_in_a_run =
    static_cast<std::size_t>(compare::figure_count - compare::figures_of_kind(aggregate::improvement));

double heavy(std::mt19937_64& draw, double freedom) {
    std::student_t_distribution<double> tail(freedom);
    return tail(draw);
}

// `machines` machines of `runs` runs each, every rate about 1000; machine
// `apart` (none where it is past the last) has its two small-write rates
// `factor` times the others'. Each improvement is the ratio of its two
// rates, as the benchmark makes it.
std::vector<compare::column> drawn_fleet(std::mt19937_64& draw, int machines, int runs, int apart, double factor,
                                         double noise) {
    std::vector<compare::column> fleet;
    for (int m = 0; m < machines; ++m) {
        compare::column machine{"host-" + std::to_string(m), {}};
        for (int run = 0; run < runs; ++run) {
            compare::run_results result;
            const double drift = 0.3 * noise * heavy(draw, 3.0);
            for (const layout::measure_layout& shown : layout::measure_layouts) {
                const double shared = 0.6 * noise * heavy(draw, 3.0);
                const bool slower = m == apart && shown.which == measure::access_write;
                double single = 0.0;
                double team = 0.0;
                for (const aggregate kind : {aggregate::single, aggregate::team}) {
                    if (!compare::has_figure(shown.which, kind)) {
                        continue;
                    }
                    const double value =
                        1000.0 * (slower ? factor : 1.0) * std::exp(drift + shared + 0.5 * noise * heavy(draw, 2.5));
                    (kind == aggregate::single ? single : team) = value;
                    result.figures[static_cast<std::size_t>(static_cast<int>(compare::figure_of(shown.which, kind)))] =
                        value;
                }
                if (compare::has_figure(shown.which, aggregate::improvement)) {
                    result.figures[static_cast<std::size_t>(
                        static_cast<int>(compare::figure_of(shown.which, aggregate::improvement)))] = team / single;
                }
            }
            machine.runs.push_back(result);
        }
        fleet.push_back(machine);
    }
    return fleet;
}

bool is_small_write(figure which) { return compare::measure_of(which) == measure::access_write; }

// Whether any machine but `apart`, or `apart` at a rate other than its
// small writes, is named.
bool wrongly_named(const compare::fleet_table& table, const std::string& apart) {
    for (std::size_t m = 0; m < table.machines.size(); ++m) {
        for (int index = 0; index < compare::figure_count; ++index) {
            const figure which = compare::figure_at(index);
            const bool truly = table.machines[m].label == apart && is_small_write(which);
            if (table.cell(m, which).mark == compare::verdict::beyond_noise && !truly) {
                return true;
            }
        }
    }
    return false;
}

// The chance that any machine is named at any rate where none stands
// out, over all machines and rates together: at most 5 % but for the
// simulation's own error (three of its standard errors).
TEST(FleetComparison, NoMachineIsNamedWronglyOverMachinesAndRates) {
    std::mt19937_64 draw(20270104);
    constexpr int fleets = 2000;
    int wrong = 0;
    for (int fleet = 0; fleet < fleets; ++fleet) {
        const compare::fleet_table table = compare::make_fleet_table(drawn_fleet(draw, 20, 6, -1, 1.0, 0.05));
        ASSERT_EQ(table.tests, 20u * rates_in_a_run);
        wrong += wrongly_named(table, "") ? 1 : 0;
    }
    const double share = static_cast<double>(wrong) / fleets;
    const double bound = family_error + 3.0 * std::sqrt(family_error * (1.0 - family_error) / fleets);
    std::cout << wrong << " of " << fleets << " fleets named a machine wrongly (" << 100.0 * share << " %)\n";
    EXPECT_LE(share, bound);
}

// One machine x1.3 slower at its small writes among 40: named there, by
// how much, first in the table, in nearly every fleet, and no other named
// beyond the error held.
TEST(FleetComparison, AMachineApartIsNamedAtItsRatesFirst) {
    std::mt19937_64 draw(7);
    constexpr int fleets = 300;
    int named = 0;
    int wrong = 0;
    for (int fleet = 0; fleet < fleets; ++fleet) {
        const compare::fleet_table table = compare::make_fleet_table(drawn_fleet(draw, 40, 6, 17, 1.0 / 1.3, 0.03));
        const bool both = table.machines.front().label == "host-17" &&
                          table.cell(0, compare::figure_of(measure::access_write, aggregate::single)).mark ==
                              compare::verdict::beyond_noise &&
                          table.cell(0, compare::figure_of(measure::access_write, aggregate::team)).mark ==
                              compare::verdict::beyond_noise;
        named += both ? 1 : 0;
        wrong += wrongly_named(table, "host-17") ? 1 : 0;
        if (both && fleet == 0) {
            const double ratio = *table.cell(0, compare::figure_of(measure::access_write, aggregate::single)).ratio;
            EXPECT_NEAR(ratio, 1.0 / 1.3, 0.05);
        }
    }
    std::cout << "host-17 named at both small writes in " << named << " of " << fleets << ", another named in " << wrong
              << "\n";
    EXPECT_GE(named, fleets * 95 / 100);
    EXPECT_LE(static_cast<double>(wrong) / fleets,
              family_error + 3.0 * std::sqrt(family_error * (1.0 - family_error) / fleets));
}

// On a terminal the rates fold into blocks that fit its width, each block
// with every machine's name, so that no line wraps.
TEST(FleetComparison, TheTableFoldsToATerminalsWidth) {
    std::mt19937_64 draw(3);
    const compare::fleet_table table = compare::make_fleet_table(drawn_fleet(draw, 12, 6, 4, 0.5, 0.03));
    const std::string wide = compare::fleet_text_table(table);
    const std::string folded = compare::fleet_text_table(table, 80);
    std::size_t blocks = 0;
    for (std::size_t at = folded.find("\nmachine "); at != std::string::npos; at = folded.find("\nmachine ", at + 1)) {
        ++blocks;
    }
    EXPECT_GT(blocks, 1u) << folded;
    EXPECT_EQ(wide.find("\nmachine ", wide.find("\nmachine ") + 1), std::string::npos) << wide;
    std::size_t rows_of_host_4 = 0;
    std::istringstream lines(folded);
    std::string line;
    while (std::getline(lines, line)) {
        // The answer and the notes are sentences; the table's lines fit.
        const bool in_table = line.rfind("host-", 0) == 0 || line.rfind("machine ", 0) == 0 ||
                              line.rfind("the fleet's median", 0) == 0 || line.rfind("  ", 0) == 0;
        if (in_table) {
            EXPECT_LE(line.size(), 80u) << line;  // every name and cell here is ASCII
        }
        rows_of_host_4 += line.rfind("host-4 ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(rows_of_host_4, blocks);
    // The machine that stands out heads every block.
    EXPECT_NE(folded.find("runs  one thread"), std::string::npos) << folded;
    EXPECT_EQ(table.machines.front().label, "host-4");
    EXPECT_NE(folded.find("\nhost-4 ", folded.find("\nmachine ")), std::string::npos);
}

// The notes say what the cells are: a fleet of one has none tested, and
// its unmarked cells are never said to stand out; a fleet of many says the
// level its tests were held to.
TEST(FleetComparison, TheNotesFitTheFleet) {
    std::mt19937_64 draw(5);
    const std::string one =
        compare::fleet_text_table(compare::make_fleet_table(drawn_fleet(draw, 1, 6, -1, 1.0, 0.03)));
    EXPECT_EQ(one.find("A cell without a mark stands out"), std::string::npos) << one;
    EXPECT_NE(one.find("With one machine no cell is tested"), std::string::npos) << one;
    const std::string many =
        compare::fleet_text_table(compare::make_fleet_table(drawn_fleet(draw, 5, 6, -1, 1.0, 0.03)));
    EXPECT_NE(many.find("A cell without a mark stands out"), std::string::npos) << many;
    EXPECT_NE(many.find("rates of the machines tested held together at 0.05"), std::string::npos) << many;
}

}  // namespace
}  // namespace strovane
