// A figure is marked beyond the noise only where it holds with every figure
// of its column tested together. Checked on what that is for: runs of one
// set-up split at random into two labels, and two set-ups that really
// differ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/reading/column.hpp"
#include "compare/reading/figures.hpp"
#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/json_export.hpp"
#include "compare/renderers/number_format.hpp"
#include "compare/renderers/table_texts.hpp"
#include "compare/renderers/text_table.hpp"

namespace strovane {
namespace {

// Draws made the same on every system (the library's distributions differ
// from one to another): uniform from the engine's bits, normal by
// Box-Muller.
class same_draws {
public:
    explicit same_draws(std::uint64_t seed) : engine_(seed) {}
    double uniform() { return static_cast<double>(engine_() >> 11U) * 0x1.0p-53; }
    double normal() {
        return std::sqrt(-2.0 * std::log(1.0 - uniform())) * std::cos(2.0 * 3.14159265358979323846 * uniform());
    }
    std::size_t below(std::size_t count) { return static_cast<std::size_t>(uniform() * static_cast<double>(count)); }

private:
    std::mt19937_64 engine_;
};

// A run whose every figure is drawn as a storage benchmark's are: spread on
// a log scale, and now and then far lower (a stall), `level` times a base.
compare::run_results drawn_run(same_draws& draw, double level, std::size_t index) {
    compare::run_results run;
    run.file = "results_" + std::to_string(index) + ".txt";
    run.threads = 2;
    for (std::optional<double>& figure : run.figures) {
        const double stall = draw.uniform() < 0.1 ? 0.3 : 1.0;
        figure = 1000.0 * level * stall * std::exp(0.25 * draw.normal());
    }
    return run;
}

bool any_figure_marked(const compare::comparison_table& table) {
    for (const auto& row : table.rows) {
        const compare::verdict mark = row[1].mark;
        if (mark == compare::verdict::beyond_noise || mark == compare::verdict::beyond_noise_no_direction) {
            return true;
        }
    }
    return false;
}

bool any_p_below_noise_level(const compare::comparison_table& table) {
    for (const auto& row : table.rows) {
        if (row[1].p_value && *row[1].p_value < compare::noise_level) {
            return true;
        }
    }
    return false;
}

// 24 runs of one set-up, 200 random splits into 10 + 10: held together, a
// figure is marked in at most a tenth of them (Holm keeps it below 1 in 20
// for any split of any runs); each figure's p alone, below 0.05 in many
// more: what the table read as differences before.
TEST(CompareTableMarks, OneSetUpAgainstItselfIsRarelyMarked) {
    same_draws draw(20261215);
    std::vector<compare::run_results> runs;
    for (std::size_t index = 0; index < 24; ++index) {
        runs.push_back(drawn_run(draw, 1.0, index));
    }
    constexpr int splits = 200;
    int marked = 0;
    int any_p_below = 0;
    for (int split = 0; split < splits; ++split) {
        std::vector<compare::run_results> shuffled = runs;
        for (std::size_t index = shuffled.size() - 1; index > 0; --index) {
            std::swap(shuffled[index], shuffled[draw.below(index + 1)]);
        }
        std::vector<std::pair<std::string, compare::run_results>> labelled;
        for (std::size_t index = 0; index < 20; ++index) {
            labelled.emplace_back(index < 10 ? "a" : "b", shuffled[index]);
        }
        const compare::comparison_table table = compare::make_table(compare::columns_of(labelled));
        marked += any_figure_marked(table) ? 1 : 0;
        any_p_below += any_p_below_noise_level(table) ? 1 : 0;
    }
    EXPECT_LE(marked, splits / 10) << marked << " of " << splits << " splits have a figure marked";
    EXPECT_GE(any_p_below, splits / 4) << "so many figures, each alone at 1 in 20, read beyond the noise in "
                                       << any_p_below << " of " << splits << " splits";
}

// Two set-ups that differ by a third in every rate: at 10 + 10 runs every
// rate is still marked figure by figure, each the right way; at 5 + 5 the
// overall row tells it (one test), and the figures are too few at once.
TEST(CompareTableMarks, RealDifferencesStillShow) {
    struct counts_case {
        int runs;
        compare::verdict figures;
    };
    for (const counts_case& example :
         {counts_case{10, compare::verdict::beyond_noise}, counts_case{5, compare::verdict::too_few_for_figures}}) {
        SCOPED_TRACE(example.runs);
        same_draws draw(7);
        std::vector<std::pair<std::string, compare::run_results>> labelled;
        for (int index = 0; index < example.runs; ++index) {
            compare::run_results slower;
            compare::run_results faster;
            // Spread narrower than the difference, as a disk against memory.
            for (int figure = 0; figure < compare::figure_count; ++figure) {
                const double noise = std::exp(0.05 * draw.normal());
                const bool rate = !compare::info_of(compare::figure_at(figure)).improvement;
                slower.figures[static_cast<std::size_t>(figure)] = 1000.0 * noise;
                faster.figures[static_cast<std::size_t>(figure)] =
                    (rate ? 1400.0 : 1000.0) * std::exp(0.05 * draw.normal());
            }
            slower.threads = faster.threads = 2;
            labelled.emplace_back("disk", slower);
            labelled.emplace_back("memory", faster);
        }
        const compare::comparison_table table = compare::make_table(compare::columns_of(labelled));
        EXPECT_EQ(table.summaries[1].overall.mark, compare::verdict::beyond_noise);
        for (int figure = 0; figure < compare::figure_count; ++figure) {
            const compare::figure which = compare::figure_at(figure);
            if (compare::info_of(which).improvement) {
                continue;
            }
            EXPECT_EQ(table.cell(which, 1).mark, example.figures) << compare::info_of(which).name;
            EXPECT_GT(*table.cell(which, 1).ratio, 1.0) << compare::info_of(which).name;
        }
    }
}

}  // namespace
}  // namespace strovane

namespace strovane {
namespace {

// With a difference asked for, "the same within xR" where the ratio's
// interval (at the level the cell is held to) lies inside 1/R to R: told
// apart from "cannot tell" (~), in the table, its notes and the exports;
// never where the runs are too spread or too few for such an interval, nor
// where the set-ups differ, nor where no difference was asked.
TEST(CompareTableMarks, TheSameWithinADifferenceIsToldApartFromCannotTell) {
    struct same_case {
        const char* what;
        int runs;
        double spread;  // of each figure, on a log scale
        double ratio;   // of the second set-up to the first
        std::optional<double> smallest;
        bool same;  // every rate and the overall row read the same
    };
    const same_case cases[] = {
        {"one set-up, tight runs, many of them", 30, 0.01, 1.0, 1.10, true},
        {"the same runs, no difference asked", 30, 0.01, 1.0, std::nullopt, false},
        {"one set-up, runs too spread for x1.10", 6, 0.25, 1.0, 1.10, false},
        {"set-ups x1.30 apart", 30, 0.01, 1.3, 1.10, false},
    };
    for (const same_case& example : cases) {
        SCOPED_TRACE(example.what);
        same_draws draw(7);
        std::vector<std::pair<std::string, compare::run_results>> labelled;
        for (int run = 0; run < 2 * example.runs; ++run) {
            const bool second = run % 2 == 1;
            compare::run_results made;
            made.file = "results_" + std::to_string(run) + ".txt";
            made.threads = 2;
            for (std::optional<double>& figure : made.figures) {
                figure = 1000.0 * (second ? example.ratio : 1.0) * std::exp(example.spread * draw.normal());
            }
            labelled.emplace_back(second ? "b" : "a", made);
        }
        const compare::comparison_table table = compare::make_table(compare::columns_of(labelled), example.smallest);
        int same = 0;
        int rates = 0;
        for (int index = 0; index < compare::figure_count; ++index) {
            if (compare::info_of(compare::figure_at(index)).improvement) {
                continue;
            }
            ++rates;
            same += table.rows[static_cast<std::size_t>(index)][1].mark == compare::verdict::same_within ? 1 : 0;
        }
        const bool overall_same = table.summaries[1].overall.mark == compare::verdict::same_within;
        EXPECT_EQ(overall_same, example.same);
        EXPECT_EQ(same, example.same ? rates : 0);
        EXPECT_EQ(table.summaries[1].same, same);
        const std::string text = compare::text_table(table);
        const bool noted = text.find("=: the same within x1.10: the interval of the ratio") != std::string::npos;
        EXPECT_EQ(noted, example.same) << text;
        EXPECT_EQ(compare::csv_export(table).find(",same_within,") != std::string::npos, example.same);
        if (example.same) {
            EXPECT_NE(text.find("= x1.0"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace strovane

namespace strovane {
namespace {

// Each mark with the interval it was decided on: "=" exactly where the
// interval printed under it lies inside 1/R to R; a "~" never prints one
// inside (its own, the wider, would have made it "="); a "?" prints no
// interval at all. Runs as two samples and runs in rounds, 3 to 12 of
// each, at ratios from the same to apart, for every figure and overall.
TEST(CompareTableMarks, EachMarkPrintsTheIntervalItWasDecidedOn) {
    same_draws draw(20270103);
    constexpr double smallest = 1.10;
    int same_marks = 0;
    int within_marks = 0;
    int rounds_ratios = 0;
    for (int example = 0; example < 16; ++example) {
        const int runs = 3 + (example * 3) % 10;
        const bool by_rounds = example % 2 == 0;
        const double ratio = 1.0 + 0.04 * (example % 4);
        std::vector<std::pair<std::string, compare::run_results>> labelled;
        std::size_t index = 0;
        for (int round = 1; round <= runs; ++round) {
            for (const auto& [label, level] : {std::pair{"a", 1.0}, std::pair{"b", ratio}}) {
                compare::run_results run = drawn_run(draw, level, index++);
                // Little noise, so that "the same" can come.
                for (std::optional<double>& figure : run.figures) {
                    *figure = std::pow(*figure / (1000.0 * level), 0.1) * 1000.0 * level;
                }
                run.round = by_rounds ? round : 0;
                labelled.emplace_back(label, run);
            }
        }
        const compare::comparison_table table = compare::make_table(compare::columns_of(labelled), smallest);
        std::vector<const compare::table_cell*> cells = {&table.summaries[1].overall};
        for (const auto& row : table.rows) {
            cells.push_back(&row[1]);
        }
        for (const compare::table_cell* cell : cells) {
            SCOPED_TRACE(example);
            const std::string shown = compare::cell_estimate_text(*cell);
            const bool inside =
                cell->estimate && cell->estimate->low >= 1.0 / smallest && cell->estimate->high <= smallest;
            switch (cell->mark) {
                case compare::verdict::same_within:
                    ++same_marks;
                    EXPECT_TRUE(inside) << shown;
                    EXPECT_NE(shown.find(" % interval x"), std::string::npos) << shown;
                    break;
                case compare::verdict::within_noise:
                    ++within_marks;
                    EXPECT_FALSE(inside) << shown;
                    break;
                case compare::verdict::too_few_runs:
                case compare::verdict::too_few_for_figures:
                    EXPECT_EQ(shown.find("interval x"), std::string::npos) << shown;
                    break;
                default:
                    break;
            }
            // Compared round by round, a row shows one ratio: the estimate
            // its mark was decided on, in the table and in every export.
            if (by_rounds && cell->estimate && cell->ratio) {
                EXPECT_EQ(compare::ratio_text(*cell->ratio), compare::ratio_text(cell->estimate->estimate)) << shown;
                ++rounds_ratios;
            }
        }
        if (by_rounds) {
            const std::string csv = compare::csv_export(table);
            const std::string json = compare::json_export(table);
            for (int row = 0; row < compare::figure_count; ++row) {
                const compare::table_cell& cell = table.cell(compare::figure_at(row), 1);
                if (cell.ratio && cell.estimate) {
                    const std::string exact = compare::exact_text(*cell.ratio);
                    EXPECT_NE(csv.find("," + exact + ","), std::string::npos) << exact;
                    EXPECT_NE(json.find("\"ratio_to_first\": " + exact), std::string::npos) << exact;
                    EXPECT_EQ(*cell.ratio, cell.estimate->estimate);
                }
            }
        }
    }
    EXPECT_GT(rounds_ratios, 20);
    // Both marks came, so that the checks above checked something.
    EXPECT_GT(same_marks, 5);
    EXPECT_GT(within_marks, 5);
}

}  // namespace
}  // namespace strovane
