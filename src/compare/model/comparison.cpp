#include "compare/model/comparison.hpp"

#include "compare/model/figure_family.hpp"
#include "compare/model/round_cells.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace strovane::compare {

std::optional<double> median_of(std::vector<double> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) {
        return values[middle];
    }
    const double mean = (values[middle - 1] + values[middle]) / 2.0;
    // Two figures near the top of a double's range overflow their sum.
    return std::isfinite(mean) ? mean : values[middle - 1] / 2.0 + values[middle] / 2.0;
}

namespace {

// A column's runs that have the figure.
std::vector<double> values_of(const column& runs, figure which) {
    std::vector<double> values;
    for (const run_results& run : runs.runs) {
        if (run[which] && !std::isnan(*run[which])) {
            values.push_back(*run[which]);
        }
    }
    return values;
}

}  // namespace

std::optional<double> run_score(const run_results& run, const scored_rates& scored) {
    double log_sum = 0.0;
    int rates = 0;
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        if (!scored[static_cast<std::size_t>(index)]) {
            continue;
        }
        const std::optional<double>& value = run[which];
        if (!value || !(*value > 0.0) || !std::isfinite(*value)) {
            return std::nullopt;
        }
        log_sum += std::log(*value);
        ++rates;
    }
    return rates > 0 ? std::optional<double>(std::exp(log_sum / rates)) : std::nullopt;
}

scored_rates rates_of_every_label(const std::vector<column>& columns) {
    scored_rates scored{};
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        scored[static_cast<std::size_t>(index)] =
            !info_of(which).improvement && std::all_of(columns.begin(), columns.end(), [which](const column& label) {
                return std::any_of(label.runs.begin(), label.runs.end(),
                                   [which](const run_results& run) { return run[which].has_value(); });
            });
    }
    return scored;
}

int scored_count(const scored_rates& scored) {
    return static_cast<int>(std::count(scored.begin(), scored.end(), true));
}

namespace {

// The one summary of a side's values and the one ratio of two medians,
// whatever the values are of (a figure, the runs' scores).
summary summary_of(const std::vector<double>& values) {
    summary result;
    result.runs = static_cast<int>(values.size());
    result.median = median_of(values);
    if (!values.empty()) {
        result.minimum = *std::min_element(values.begin(), values.end());
        result.maximum = *std::max_element(values.begin(), values.end());
    }
    return result;
}

std::optional<double> ratio_of_medians(const summary& first, const summary& other) {
    if (!first.median || !other.median) {
        return std::nullopt;
    }
    // Nothing against nothing (a phase that failed on both) is a tie.
    if (*first.median == 0.0) {
        return *other.median == 0.0 ? std::optional<double>(1.0) : std::nullopt;
    }
    // A quotient past a double's range (a figure of 1e-320 against one of
    // 1e10) is no ratio anyone can read: shown as none, never as inf.
    const double ratio = *other.median / *first.median;
    return std::isfinite(ratio) ? std::optional<double>(ratio) : std::nullopt;
}

}  // namespace

summary summarize(const column& runs, figure which) { return summary_of(values_of(runs, which)); }

std::optional<double> ratio_to_first(const std::vector<column>& columns, std::size_t index, figure which) {
    return ratio_of_medians(summarize(columns.front(), which), summarize(columns[index], which));
}

namespace {

// The mark of a cell tested as two samples by its p at `level`, and its
// direction: the test's, which column's runs win most of the pairings.
// Medians can point the other way (runs in two humps).
void mark_by_p(table_cell& cell, double level) {
    if (*cell.p_value >= level) {
        cell.mark = verdict::within_noise;
        return;
    }
    const bool higher = *cell.wins_share > 0.5;
    const bool lower = *cell.wins_share < 0.5;
    cell.mark = (higher && *cell.ratio > 1.0) || (lower && *cell.ratio < 1.0) ? verdict::beyond_noise
                                                                              : verdict::beyond_noise_no_direction;
}

// A column's values against the first column's as two samples: the
// summary and ratio of medians, the rank test, its mark at `level` and the
// interval of that level. Where the runs come in rounds (`by_rounds`), the
// summary and ratio alone: the rounds' test decides, and two samples'
// pairings (a million for a thousand rounds) would be counted for nothing.
table_cell cell_from(const std::vector<double>& first, const std::vector<double>& other, bool reference, double level,
                     bool by_rounds = false) {
    table_cell cell;
    cell.figures = summary_of(other);
    cell.ratio = ratio_of_medians(summary_of(first), cell.figures);
    if (reference) {
        cell.mark = verdict::reference;
        return cell;
    }
    if (by_rounds) {
        cell.first_runs = static_cast<int>(first.size());
        cell.level = level;
        cell.mark = verdict::none;
        return cell;
    }
    cell.first_runs = static_cast<int>(first.size());
    if (!first.empty() && !other.empty()) {
        cell.p_value = mann_whitney_p(first, other);
        cell.wins_share = second_wins_share(first, other);
        cell.estimate = estimate_ratio(first, other, level);
    }
    cell.level = level;
    if (!cell.ratio || !cell.p_value) {
        cell.mark = verdict::none;
    } else if (!runs_can_reach(cell.first_runs, cell.figures.runs, level)) {
        cell.mark = verdict::too_few_runs;
    } else {
        mark_by_p(cell, level);
    }
    return cell;
}

// The same within x`smallest` for a cell tested as two samples and read
// within the noise: the interval of twice the one-sided error inside.
void mark_same_as_samples(table_cell& cell, const std::vector<double>& first, const std::vector<double>& other,
                          double same_error, std::optional<double> smallest) {
    if (!smallest || cell.mark != verdict::within_noise) {
        return;
    }
    std::optional<ratio_estimate> held = estimate_ratio(first, other, 2.0 * same_error);
    if (inside_smallest(held, same_error, *smallest)) {
        cell.mark = verdict::same_within;
        cell.estimate = held;
    }
}

// The scores of a column's runs that have every rate; how many have not.
std::vector<double> scores_of(const column& runs, const scored_rates& scored, int& without_score) {
    std::vector<double> scores;
    without_score = 0;
    for (const run_results& run : runs.runs) {
        if (const std::optional<double> score = run_score(run, scored)) {
            scores.push_back(*score);
        } else {
            ++without_score;
        }
    }
    return scores;
}

}  // namespace

std::vector<double> scores_of(const column& runs, const scored_rates& scored) {
    int without_score = 0;
    return scores_of(runs, scored, without_score);
}

namespace {

// What a column's runs could show against the first's, and what a
// difference of `smallest` would need: from the rounds' ratios where the
// cell was compared round by round.
void tell_reach(table_cell& cell, const std::vector<double>& first, const std::vector<double>& other,
                const round_ratios& rounds, std::optional<double> smallest, const look_design& looks) {
    if (cell.mark == verdict::reference || cell.mark == verdict::none || cell.mark == verdict::not_tested) {
        return;
    }
    const bool by_rounds = cell.rounds > 0;
    cell.rounds_allowed = by_rounds && looks.after_each_round() ? looks.most_rounds : 0;
    const double level = by_rounds ? planning_level(cell.level, looks) : cell.level;
    const int least = by_rounds ? cell.rounds : static_cast<int>(std::min(first.size(), other.size()));
    cell.plannable = least >= fewest_runs_to_plan;
    // Rounds that answered need no reach and no more rounds: what they could
    // have shown is no question left, and its draws would be counted at
    // every look for nothing.
    if (by_rounds && answered(cell.mark)) {
        tell_settling(cell, rounds.log_ratios, smallest, level);
        return;
    }
    cell.detectable = by_rounds ? detectable_ratio_by_rounds(rounds.log_ratios, cell.rounds, level)
                                : detectable_ratio(first, other, static_cast<int>(first.size()),
                                                   static_cast<int>(other.size()), level);
    if (smallest && cell.plannable) {
        cell.runs_needed = by_rounds ? rounds_needed(rounds.log_ratios, *smallest, level)
                                     : runs_needed(first, other, *smallest, level);
    }
    if (by_rounds) {
        tell_settling(cell, rounds.log_ratios, smallest, level);
    }
}

// The overall cell of a column against the first, as the table marks it
// with `errors`, without what the runs could show: round by round from the
// rounds' overall where the runs' rounds are known (`by_rounds`), otherwise
// the runs' scores as two samples; beyond the noise where the interval at
// `errors.beyond` a side leaves 1 out, the same within x`smallest` where
// the interval at `errors.same` a side lies inside.
table_cell overall_cell(const std::vector<double>& first_scores, const std::vector<double>& scores,
                        const round_ratios& rounds, bool by_rounds, side_errors errors, const look_design& looks,
                        std::optional<double> smallest) {
    table_cell cell = cell_from(first_scores, scores, false, 2.0 * errors.beyond, by_rounds);
    if (by_rounds) {
        // The rounds' overall estimate is the ratio the row shows: a ratio of
        // two columns' median scores is no round's.
        const std::optional<double> middle = walsh_median(rounds.log_ratios);
        cell.ratio = middle ? std::optional<double>(std::exp(*middle)) : std::nullopt;
        compare_by_rounds(cell, rounds, errors, looks, smallest);
    } else {
        mark_same_as_samples(cell, first_scores, scores, errors.same, smallest);
    }
    return cell;
}

}  // namespace

bool answered(verdict mark) {
    return mark == verdict::beyond_noise || mark == verdict::beyond_noise_no_direction || mark == verdict::same_within;
}

bool within_reach(const table_cell& cell, int rounds) {
    if (answered(cell.mark)) {
        return true;
    }
    return !cell.plannable || (cell.rounds_to_settle && *cell.rounds_to_settle <= rounds);
}

bool still_awaited(const table_cell& cell, int rounds) {
    if (cell.mark == verdict::reference || cell.mark == verdict::none || cell.mark == verdict::not_tested ||
        cell.mark == verdict::too_few_runs) {
        return false;
    }
    return !answered(cell.mark) && within_reach(cell, rounds);
}

bool settled_within(const comparison_table& table, std::size_t index, int rounds) {
    // An overall out of reach is settled as far as these rounds go.
    const table_cell& overall = table.summaries[index].overall;
    if (!answered(overall.mark) && within_reach(overall, rounds)) {
        return false;
    }
    return std::none_of(table.rows.begin(), table.rows.end(),
                        [&](const auto& row) { return still_awaited(row[index], rounds); });
}

double planning_level(double level, const look_design& looks) {
    if (!looks.after_each_round()) {
        return level;
    }
    return level / std::max(1, looks.most_rounds - first_look_for(level / 2.0) + 1);
}

int comparisons_held(const test_holding& holding, std::size_t columns) {
    return holding.looks.after_each_round() ? static_cast<int>(std::max<std::size_t>(2, columns) - 1) : 1;
}

double column_error(const test_holding& holding, std::size_t columns) {
    return holding.error / comparisons_held(holding, columns);
}

side_errors overall_errors(const test_holding& holding, std::size_t columns) {
    const double error = column_error(holding, columns);
    return {error / 2.0, error};
}

namespace {

// A figure held together with the others of its column: one whose runs (or
// rounds) could reach the column's error alone. Those that cannot are never
// marked at any step, and left out they lower the bar of none that can.
bool held_together(const table_cell& cell) {
    return cell.mark != verdict::reference && cell.mark != verdict::none && cell.mark != verdict::too_few_runs &&
           cell.mark != verdict::not_tested;
}

column_summary summary_of(const comparison_table& table, std::size_t index) {
    column_summary result;
    int first_without_score = 0;
    const std::vector<double> first_scores = scores_of(table.columns.front(), table.scored, first_without_score);
    const std::vector<double> scores = scores_of(table.columns[index], table.scored, result.runs_without_score);
    const round_ratios rounds =
        table.rounds_known
            ? counted_over_the_table(table, overall_by_round(table.columns.front(), table.columns[index], table.scored))
            : round_ratios{};
    result.overall =
        overall_cell(first_scores, scores, rounds, table.rounds_known,
                     overall_errors(table.holding, table.columns.size()), table.holding.looks, table.smallest);
    tell_reach(result.overall, first_scores, scores, rounds, table.smallest, table.holding.looks);
    double log_sum = 0.0;
    int with_ratio = 0;
    for (int row = 0; row < figure_count; ++row) {
        const figure which = figure_at(row);
        const table_cell& cell = table.cell(which, index);
        // The rates the overall is taken over, every one counted: one whose
        // ratio no double holds (1e-320 against 1e10) among them, told.
        if (!table.scored[static_cast<std::size_t>(row)]) {
            continue;
        }
        ++result.rates;
        if (!cell.ratio || !(*cell.ratio > 0.0) || !std::isfinite(*cell.ratio)) {
            ++result.without_ratio;
            continue;
        }
        ++with_ratio;
        log_sum += std::log(*cell.ratio);
        result.higher += cell.mark == verdict::beyond_noise && *cell.ratio > 1.0 ? 1 : 0;
        result.lower += cell.mark == verdict::beyond_noise && *cell.ratio < 1.0 ? 1 : 0;
        result.no_direction += cell.mark == verdict::beyond_noise_no_direction ? 1 : 0;
        result.within += cell.mark == verdict::within_noise ? 1 : 0;
        result.same += cell.mark == verdict::same_within ? 1 : 0;
        result.too_few += cell.mark == verdict::too_few_runs || cell.mark == verdict::too_few_for_figures ? 1 : 0;
    }
    result.figures_tested = 0;
    for (const auto& row : table.rows) {
        const table_cell& cell = row[index];
        result.figures_tested += held_together(cell) ? 1 : 0;
    }
    if (with_ratio > 0) {
        result.geometric_mean = std::exp(log_sum / with_ratio);
    }
    return result;
}

// Holm's step-down over the figures of column `index` compared as two
// samples: each figure's mark held to what all of them tested together
// allow, the same within xR to the column's error over them all.
void hold_figures_as_samples(comparison_table& table, std::size_t index, double error) {
    for (int row = 0; row < figure_count; ++row) {
        table_cell& cell = table.rows[static_cast<std::size_t>(row)][index];
        if (info_of(figure_at(row)).improvement && cell.mark != verdict::reference && cell.mark != verdict::none) {
            cell.mark = verdict::not_tested;
        }
    }
    std::vector<table_cell*> tested;
    for (auto& row : table.rows) {
        if (held_together(row[index])) {
            tested.push_back(&row[index]);
        }
    }
    const auto figures = static_cast<int>(tested.size());
    for (int row = 0; row < figure_count; ++row) {
        table_cell& cell = table.rows[static_cast<std::size_t>(row)][index];
        if (!held_together(cell)) {
            continue;
        }
        cell.level = error / std::max(1, figures);
        cell.estimate = estimate_ratio(values_of(table.columns.front(), figure_at(row)),
                                       values_of(table.columns[index], figure_at(row)), cell.level);
        if (!runs_can_reach(cell.first_runs, cell.figures.runs, cell.level)) {
            cell.mark = verdict::too_few_for_figures;
        }
    }
    std::stable_sort(tested.begin(), tested.end(),
                     [](const table_cell* one, const table_cell* other) { return *one->p_value < *other->p_value; });
    bool passing = true;
    for (int step = 0; step < figures; ++step) {
        table_cell& cell = *tested[static_cast<std::size_t>(step)];
        passing = passing && *cell.p_value < error / (figures - step);
        const bool beyond = cell.mark == verdict::beyond_noise || cell.mark == verdict::beyond_noise_no_direction;
        if (!passing && beyond) {
            cell.mark = verdict::within_noise;
        }
    }
    for (int row = 0; row < figure_count; ++row) {
        table_cell& cell = table.rows[static_cast<std::size_t>(row)][index];
        if (held_together(cell)) {
            const figure which = figure_at(row);
            mark_same_as_samples(cell, values_of(table.columns.front(), which), values_of(table.columns[index], which),
                                 error / std::max(1, figures), table.smallest);
        }
    }
}

}  // namespace

comparison_table make_table(std::vector<column> columns, std::optional<double> smallest, test_holding holding) {
    comparison_table table;
    table.smallest = smallest;
    table.holding = holding;
    table.columns = std::move(columns);
    table.rounds_known = std::any_of(table.columns.begin(), table.columns.end(), [](const column& each) {
        return std::any_of(each.runs.begin(), each.runs.end(), [](const run_results& run) { return run.round > 0; });
    });
    const side_errors overall = overall_errors(holding, table.columns.size());
    const double error_held = column_error(table.holding, table.columns.size());
    for (int index = 0; index < figure_count; ++index) {
        std::vector<table_cell> row;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const figure which = figure_at(index);
            row.push_back(cell_from(values_of(table.columns.front(), which), values_of(table.columns[c], which), c == 0,
                                    error_held, table.rounds_known));
        }
        table.rows.push_back(std::move(row));
    }
    table.summaries.resize(table.columns.size());
    for (const column& each : table.columns) {
        for (const run_results& run : each.runs) {
            for (const std::string& line : run.unread) {
                auto known = std::find_if(table.unread.begin(), table.unread.end(),
                                          [&](const comparison_table::unread_line& seen) { return seen.line == line; });
                if (known == table.unread.end()) {
                    table.unread.push_back({line, 0});
                    known = table.unread.end() - 1;
                }
                ++known->files;
            }
        }
    }
    table.scored = rates_of_every_label(table.columns);
    table.order = order_of_runs(table.columns);
    if (!table.columns.empty()) {
        // The first column's own overall: its runs' scores, the reference.
        const std::vector<double> first_scores = scores_of(table.columns.front(), table.scored);
        table.summaries.front().overall = cell_from(first_scores, first_scores, true, error_held);
    }
    bool undecided = false;
    for (std::size_t c = 1; c < table.columns.size(); ++c) {
        if (table.rounds_known) {
            hold_figures_by_rounds(table, c, error_held);
        } else {
            hold_figures_as_samples(table, c, error_held);
        }
        int tested = 0;
        for (const auto& row : table.rows) {
            tested += held_together(row[c]) ? 1 : 0;
        }
        for (int index = 0; index < figure_count; ++index) {
            const figure which = figure_at(index);
            table_cell& cell = table.rows[static_cast<std::size_t>(index)][c];
            const round_ratios rounds = cell.rounds > 0 ? figure_by_round(table, c, which) : round_ratios{};
            tell_reach(cell, values_of(table.columns.front(), which), values_of(table.columns[c], which), rounds,
                       smallest, holding.looks);
            // No figure of the family is answered before all its rounds
            // agreeing could pass the family's first step.
            if (cell.rounds_to_settle) {
                cell.rounds_to_settle =
                    std::max(*cell.rounds_to_settle, first_figure_round(tested, error_held, smallest.has_value()));
            }
        }
        table.summaries[c] = summary_of(table, c);
        for (const auto& row : table.rows) {
            undecided = undecided || row[c].mark == verdict::too_few_runs;
        }
        undecided = undecided || table.summaries[c].overall.mark == verdict::too_few_runs;
    }
    // An overall answered is no label short of runs: under "the same within
    // xR" reached at the first look no note may say the rounds cannot tell.
    const auto answered = [&](std::size_t c) {
        const verdict mark = table.summaries[c].overall.mark;
        return mark == verdict::beyond_noise || mark == verdict::beyond_noise_no_direction ||
               mark == verdict::same_within;
    };
    bool every_answered = table.columns.size() > 1;
    for (std::size_t c = 1; c < table.columns.size(); ++c) {
        every_answered = every_answered && answered(c);
    }
    if (undecided) {
        // A label counts the runs of each figure: killed runs leave the later
        // figures with fewer than the label has files.
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (table.rounds_known && (c == 0 ? every_answered : answered(c))) {
                continue;
            }
            int runs = static_cast<int>(table.columns[c].runs.size());
            for (const auto& row : table.rows) {
                const bool row_undecided = std::any_of(
                    row.begin(), row.end(), [](const table_cell& cell) { return cell.mark == verdict::too_few_runs; });
                if (row_undecided) {
                    runs = std::min(runs, row[c].figures.runs);
                }
            }
            // Compared round by round, a label's rounds count, and the fewest
            // that can tell are those all agreeing reaches the overall's error.
            const int fewest = table.rounds_known ? first_look_for(overall.beyond) : fewest_runs_to_decide;
            if (runs < fewest) {
                const column& shown = table.columns[c];
                const bool named_by_file = shown.runs.size() == 1 && (shown.runs.front().time_stamp == shown.label ||
                                                                      shown.runs.front().file == shown.label);
                table.short_of_runs.push_back({shown.label, runs, fewest - runs, !named_by_file});
            }
        }
    }
    // Runs of one label whose thread counts differ are not one set-up's.
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        std::map<int, std::vector<const run_results*>> by_threads;
        for (const run_results& run : table.columns[c].runs) {
            by_threads[run.threads].push_back(&run);
        }
        if (by_threads.size() > 1) {
            table.mixed_threads.push_back(c);
        }
    }
    return table;
}

}  // namespace strovane::compare
