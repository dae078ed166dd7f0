#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "compare/reading/column.hpp"
#include "compare/statistics/detectable_difference.hpp"
#include "compare/statistics/mann_whitney.hpp"
#include "compare/statistics/ratio_estimate.hpp"
#include "compare/statistics/rounds_power.hpp"
#include "compare/statistics/run_order.hpp"
#include "compare/statistics/sign_flips.hpp"

namespace strovane::compare {

// A figure across a column's runs: the median, and the range where there
// is more than one run. Runs without the figure are left out.
struct summary {
    std::optional<double> median;
    double minimum = 0;
    double maximum = 0;
    int runs = 0;
};
summary summarize(const column& runs, figure which);

std::optional<double> median_of(std::vector<double> values);

// A column's figure against the first column's: median over median.
std::optional<double> ratio_to_first(const std::vector<column>& columns, std::size_t index, figure which);

// What the runs say of a column's figure against the first column's.
enum class verdict {
    reference,     // the first column itself
    beyond_noise,  // p < noise_level, and most pairings of runs go the ratio's way
    // p < noise_level, but most pairings of runs go against the ratio of the
    // medians (or the medians are equal): the runs differ, in no one direction
    beyond_noise_no_direction,
    within_noise,  // the runs cannot tell the two apart
    // With a difference asked for (--smallest xR): the interval of the ratio,
    // at the level the cell is held to, lies inside 1/R to R: the same
    // within xR, as far as these runs can tell.
    same_within,
    too_few_runs,  // no arrangement of this many runs could reach noise_level
    // No arrangement of this many runs could pass the level a figure needs
    // with all the column's figures tested at once (`figure_level`).
    too_few_for_figures,
    // An improvement, the ratio of two rates that are marked themselves:
    // shown, not tested on its own.
    not_tested,
    none,  // no ratio: a side has no figure
};

// How a table's tests are held: `error`, the chance allowed of a wrong mark
// in each column's comparison with the first (two-sided; "the same within
// xR" has its own, each of its two one-sided tests held to it), and how the
// rounds were looked at. Rounds looked at as they ran hold it over all the
// looks and over the columns set against the first. A figure is marked
// beyond the noise only where it holds with all the figures of its column
// tested together: Holm's step-down, the strongest against error / m, the
// next against error / (m - 1), and so on while each passes, m the figures
// tested; the same within xR against error / m each. The overall row is one
// test and keeps the error whole.
struct test_holding {
    double error = noise_level;
    look_design looks;
};

// One column's figure as every output shows it.
struct table_cell {
    summary figures;
    std::optional<double> ratio;  // to the first column's median
    verdict mark = verdict::none;
    // The rank test's p-value wherever both columns have runs of the figure.
    std::optional<double> p_value;
    int first_runs = 0;  // the first column's runs of the figure
    // The share of pairings of a run of this column with one of the first
    // that this column's run wins (`second_wins_share`).
    std::optional<double> wins_share;
    // How large the ratio is, with what certainty (`estimate_ratio`).
    std::optional<ratio_estimate> estimate;
    // The smallest difference, either way, that runs of this spread at
    // these counts show with `wanted_power` at the level this cell is
    // marked at (`detectable_ratio`); none where no ratio could show.
    std::optional<double> detectable;
    // The runs of each label a difference of the ratio asked for would need
    // to show as well (`runs_needed`); none where none was asked for, or
    // more than `most_planned_runs` would be needed.
    std::optional<int> runs_needed;
    // Whether the runs (or rounds) are enough to plan from: a spread read
    // from fewer than `fewest_runs_to_plan` is no spread.
    bool plannable = true;
    // The two-sided level the cell's mark beyond the noise is held to: the
    // table's error for the overall row, its Holm step for a figure. The
    // interval `estimate` gives is the one its mark was decided on: at this
    // level, or, for the same within xR, at twice the level each of its
    // one-sided tests is held to.
    double level = noise_level;
    // Compared round by round: the rounds in which both columns have the
    // figure (0 where compared as two samples), and the reference's rounds
    // left out for want of this column's run in them.
    int rounds = 0;
    int rounds_left_out = 0;
    // Compared round by round and not answered: the rounds in all with
    // which an answer either way is expected (80 %) from the rounds' spread:
    // a difference the size of the estimate shown beyond the noise, or the
    // estimate's distance from xR shown for the same within xR. None where
    // more than `most_planned_runs` would be needed.
    std::optional<int> rounds_to_settle;
    // How far the rounds' ratios spread about their middle, as a ratio
    // (x1.60 for about 60 % either way): the median distance from the
    // median, scaled to a standard deviation of normal rounds.
    std::optional<double> rounds_spread;
    // Compared round by round after each round: the most rounds the looks
    // allow, past which no more rounds are asked for; 0 where not known.
    int rounds_allowed = 0;
};

// Whether a mark answers the question: beyond the noise, or the same
// within xR.
bool answered(verdict mark);

// Whether a cell compared round by round and not yet answered may still
// be within `rounds` rounds in all: its rounds too few to plan from, or
// their spread expecting an answer by then.
bool within_reach(const table_cell& cell, int rounds);

// Whether the rounds still wait for a cell, `rounds` in all allowed: one
// that is tested, not answered, and within reach by then.
bool still_awaited(const table_cell& cell, int rounds);

// The one-sided errors of a comparison's tests: the two tests of a mark
// beyond the noise (a side each), and each of the two one-sided tests of
// the same within xR.
struct side_errors {
    double beyond = noise_level / 2.0;
    double same = noise_level;
};

// The rates a score is taken over: those every label has in a run of its
// own, so that a label of an earlier layout, without a measure, is scored
// against the others over the rates both have. The improvements are no
// rates.
using scored_rates = std::array<bool, figure_count>;
scored_rates rates_of_every_label(const std::vector<column>& columns);
int scored_count(const scored_rates& scored);

// A run's score: the geometric mean of its `scored` rates; none where the
// run lacks one or one is not above 0.
std::optional<double> run_score(const run_results& run, const scored_rates& scored);

// The scores of a column's runs that have every scored rate.
std::vector<double> scores_of(const column& runs, const scored_rates& scored);

// The rounds' log ratios of a column's value to the first column's, in the
// order of the rounds, one for each round in which both have it above 0;
// and the rounds that only one of the two has.
struct round_ratios {
    std::vector<double> log_ratios;
    int left_out = 0;
};
// Each round's overall: the median of its rates' log ratios over the rates
// the score is taken over, for each round in which both runs have them all.
// One rate's noise moves it no more than any other's, and it is turned
// exactly when the round's runs are swapped.
round_ratios overall_by_round(const column& first, const column& other, const scored_rates& scored);

// Whether an interval held at `side_error` a side (its confidence at least
// 1 - 2 `side_error`) lies inside 1/smallest to smallest: the same within
// x`smallest`.
bool inside_smallest(const std::optional<ratio_estimate>& interval, double side_error, double smallest);

// The mark of rounds' differences, in the order of the rounds, with
// `errors` under `looks`: beyond the noise where their interval at
// `errors.beyond` a side leaves 0 out, the same within x`smallest` where
// their interval at `errors.same` a side lies inside 1/R to R, too few
// where all rounds agreeing could not tell, within the noise otherwise;
// with the interval it was decided on where it was one of the first two.
struct rounds_mark {
    verdict mark = verdict::none;
    std::optional<ratio_estimate> decided;
};
rounds_mark mark_rounds(const std::vector<double>& differences, side_errors errors, const look_design& looks,
                        std::optional<double> smallest);

// A column against the first over all its rates: `overall`, a cell of the
// runs' scores (their median's ratio, the rank test of the scores and its
// verdict, as any figure's cell); the geometric mean of the rates' ratios;
// and how many rates differ beyond the noise, and which way.
struct column_summary {
    table_cell overall;
    int runs_without_score = 0;  // runs of this column that lack a rate
    std::optional<double> geometric_mean;
    int rates = 0;
    int higher = 0;
    int lower = 0;
    int no_direction = 0;  // beyond the noise, the runs pointing no one way
    int within = 0;
    int same = 0;            // the same within the difference asked for
    int too_few = 0;         // too few runs for a figure alone, or for all at once
    int without_ratio = 0;   // a rate whose ratio no double holds
    int figures_tested = 0;  // the figures of the column held together
};

// A label with too few runs for a verdict and how many it has.
struct runs_short {
    std::string label;
    int runs = 0;
    int more_runs_needed = 0;  // to reach fewest_runs_to_decide
    // False for a file given without a label: a column named by its time
    // stamp or path, one run, under a name no further run can have again.
    bool labelled = true;
};

// Fewer runs than this a label leaves some verdict undecided; more are
// recommended.
inline constexpr int fewest_runs_to_decide = 4;
inline constexpr int fewest_runs_to_plan = 4;
inline constexpr int recommended_runs = 5;

// The comparison every output renders: columns (the reference first), a
// row of cells per figure, a summary per column, the labels short of runs.
struct comparison_table {
    std::vector<column> columns;
    std::vector<std::vector<table_cell>> rows;  // [figure index][column]
    std::vector<column_summary> summaries;      // per column; the first's is empty
    std::vector<runs_short> short_of_runs;
    // Lines of figures of a later layout that this version does not read,
    // each named once, with the files that have them: their figures are
    // left out of every row.
    struct unread_line {
        std::string line;
        int files = 0;
    };
    std::vector<unread_line> unread;
    // The rates each run's score is taken over.
    scored_rates scored{};
    // The order in which the runs were made, from their time stamps.
    run_order order;
    // Columns whose runs ran different thread counts.
    std::vector<std::size_t> mixed_threads;
    // The difference whose runs needed each cell tells, where one was asked.
    std::optional<double> smallest;
    // Whether the runs' rounds are known (a rounds record): each column is
    // then compared with the first round by round, and only so.
    bool rounds_known = false;
    // How every test is held.
    test_holding holding;

    const table_cell& cell(figure which, std::size_t column_index) const {
        return rows[static_cast<std::size_t>(static_cast<int>(which))][column_index];
    }
};

// Whether column `index` of a table compared round by round needs no more
// rounds within `rounds` in all: its overall and each of its rates
// answered, or out of reach by then.
bool settled_within(const comparison_table& table, std::size_t index, int rounds);

// The columns set against the first whose error is held together, with
// `columns` columns in all: all of them where the rounds were looked at as
// they ran, otherwise each alone (1).
int comparisons_held(const test_holding& holding, std::size_t columns);

// The error (both sides) a column's tests are held to under `holding`,
// with `columns` columns in all: its overall row's, and its figures' as a
// family.
double column_error(const test_holding& holding, std::size_t columns);

// The one-sided errors of a column's overall row under `holding`, with
// `columns` columns in all.
side_errors overall_errors(const test_holding& holding, std::size_t columns);

// The level the rounds still needed are planned at, for a test at `level`
// (both sides): rounds looked at as they run are planned as if each look
// ahead spent an equal part of it, a little short of what the looks'
// boundary allows; `level` itself otherwise.
double planning_level(double level, const look_design& looks);

// `smallest`: a ratio above 1 whose runs needed each cell tells.
// `holding`: how every test is held. Runs whose `round` is not 0 are
// compared round by round.
comparison_table make_table(std::vector<column> columns, std::optional<double> smallest = std::nullopt,
                            test_holding holding = {});

}  // namespace strovane::compare
