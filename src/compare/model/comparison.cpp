#include "compare/model/comparison.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// The mark of a tested cell by its p at the cell's level alone, and its
// direction: the test's, which column's runs win most of the pairings (or
// which way most of the rounds' Walsh averages lean). Medians can point the
// other way (runs in two humps).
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

// The cell of a column's values against the first column's: its summary
// and ratio of medians, the rank test and the verdict.
table_cell cell_from(const std::vector<double>& first, const std::vector<double>& other, bool reference, double level) {
    table_cell cell;
    cell.figures = summary_of(other);
    cell.ratio = ratio_of_medians(summary_of(first), cell.figures);
    if (reference) {
        cell.mark = verdict::reference;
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

table_cell cell_of(const std::vector<column>& columns, std::size_t index, figure which, double level) {
    return cell_from(values_of(columns.front(), which), values_of(columns[index], which), index == 0, level);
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

// A figure held together with the others of its column: one with a test,
// whose runs could reach noise_level alone. Those that cannot are never
// marked at any step, and left out they lower the bar of none that can.
bool held_together(const table_cell& cell) {
    return cell.p_value && cell.mark != verdict::none && cell.mark != verdict::too_few_runs;
}

template <typename value_of_run>
round_ratios ratios_by_round(const column& first, const column& other, value_of_run value) {
    std::map<int, double> others;
    for (const run_results& run : other.runs) {
        const std::optional<double> taken = value(run);
        if (run.round > 0 && taken && *taken > 0.0 && std::isfinite(*taken)) {
            others[run.round] = *taken;
        }
    }
    round_ratios result;
    for (const run_results& run : first.runs) {
        const std::optional<double> taken = value(run);
        if (run.round <= 0 || !taken || !(*taken > 0.0) || !std::isfinite(*taken)) {
            continue;
        }
        const auto found = others.find(run.round);
        if (found == others.end()) {
            ++result.left_out;
            continue;
        }
        const double log_ratio = std::log(found->second) - std::log(*taken);
        if (std::isfinite(log_ratio)) {
            result.log_ratios.push_back(log_ratio);
        }
        others.erase(found);
    }
    // This column's rounds that the first lacks.
    result.left_out += static_cast<int>(others.size());
    return result;
}

round_ratios figure_by_round(const comparison_table& table, std::size_t index, figure which) {
    return ratios_by_round(table.columns.front(), table.columns[index],
                           [which](const run_results& run) { return run[which]; });
}

}  // namespace

round_ratios scores_by_round(const column& first, const column& other, const scored_rates& scored) {
    return ratios_by_round(first, other, [&scored](const run_results& run) { return run_score(run, scored); });
}

bool inside_smallest(const std::optional<ratio_estimate>& interval, double level, double smallest) {
    return interval && interval->confidence >= 1.0 - level && interval->low >= 1.0 / smallest &&
           interval->high <= smallest;
}

namespace {

// A tested cell compared again round by round where its rounds can reach
// the level it is held to; marked by its p at `first_level`, as every cell
// is before Holm's steps.
void compare_by_rounds(table_cell& cell, const round_ratios& rounds, double first_level) {
    const auto count = static_cast<int>(rounds.log_ratios.size());
    if (cell.mark == verdict::reference || cell.mark == verdict::none || !compared_by_rounds(count, cell.level)) {
        return;
    }
    cell.rounds = count;
    cell.rounds_left_out = rounds.left_out;
    cell.p_value = signed_rank_p(rounds.log_ratios);
    cell.wins_share = positive_share(rounds.log_ratios);
    cell.estimate = estimate_ratio_by_rounds(rounds.log_ratios, first_level);
    mark_by_p(cell, first_level);
}

// Within the noise, and its interval at the cell's own level (the figures
// of a column held together as their marks are) inside 1/R to R: the same
// within xR. An interval the runs allow only at a lower level says nothing
// of the kind.
void mark_same_within(table_cell& cell, const std::vector<double>& first, const std::vector<double>& other,
                      const round_ratios& rounds, std::optional<double> smallest) {
    if (!smallest || cell.mark != verdict::within_noise) {
        return;
    }
    const std::optional<ratio_estimate> held = cell.rounds > 0 ? estimate_ratio_by_rounds(rounds.log_ratios, cell.level)
                                                               : estimate_ratio(first, other, cell.level);
    if (inside_smallest(held, cell.level, *smallest)) {
        cell.mark = verdict::same_within;
    }
}

// What a column's runs could show against the first's, and what a
// difference of `smallest` would need: from the rounds' ratios where the
// cell was compared round by round.
void tell_reach(table_cell& cell, const std::vector<double>& first, const std::vector<double>& other,
                const round_ratios& rounds, std::optional<double> smallest) {
    if (cell.mark == verdict::reference || cell.mark == verdict::none) {
        return;
    }
    const bool by_rounds = cell.rounds > 0;
    cell.detectable = by_rounds ? detectable_ratio_by_rounds(rounds.log_ratios, cell.rounds, cell.level)
                                : detectable_ratio(first, other, static_cast<int>(first.size()),
                                                   static_cast<int>(other.size()), cell.level);
    if (smallest) {
        cell.runs_needed = by_rounds ? rounds_needed(rounds.log_ratios, *smallest, cell.level)
                                     : runs_needed(first, other, *smallest, cell.level);
    }
}

}  // namespace

table_cell overall_cell(const std::vector<double>& first_scores, const std::vector<double>& scores,
                        const round_ratios& rounds, double level, std::optional<double> smallest) {
    table_cell cell = cell_from(first_scores, scores, false, level);
    compare_by_rounds(cell, rounds, level);
    mark_same_within(cell, first_scores, scores, rounds, smallest);
    return cell;
}

namespace {

column_summary summary_of(const comparison_table& table, std::size_t index) {
    column_summary result;
    int first_without_score = 0;
    const std::vector<double> first_scores = scores_of(table.columns.front(), table.scored, first_without_score);
    const std::vector<double> scores = scores_of(table.columns[index], table.scored, result.runs_without_score);
    const round_ratios rounds = table.rounds_known
                                    ? scores_by_round(table.columns.front(), table.columns[index], table.scored)
                                    : round_ratios{};
    result.overall = overall_cell(first_scores, scores, rounds, table.level, table.smallest);
    tell_reach(result.overall, first_scores, scores, rounds, table.smallest);
    double log_sum = 0.0;
    for (int row = 0; row < figure_count; ++row) {
        const figure which = figure_at(row);
        const table_cell& cell = table.cell(which, index);
        if (info_of(which).improvement || !cell.ratio || !(*cell.ratio > 0.0) || !std::isfinite(*cell.ratio)) {
            continue;
        }
        ++result.rates;
        log_sum += std::log(*cell.ratio);
        result.higher += cell.mark == verdict::beyond_noise && *cell.ratio > 1.0 ? 1 : 0;
        result.lower += cell.mark == verdict::beyond_noise && *cell.ratio < 1.0 ? 1 : 0;
        result.no_direction += cell.mark == verdict::beyond_noise_no_direction ? 1 : 0;
        result.within += cell.mark == verdict::within_noise ? 1 : 0;
        result.same += cell.mark == verdict::same_within ? 1 : 0;
        result.too_few += cell.mark == verdict::too_few_runs || cell.mark == verdict::too_few_for_figures ? 1 : 0;
    }
    for (const auto& row : table.rows) {
        result.figures_tested += held_together(row[index]) ? 1 : 0;
    }
    if (result.rates > 0) {
        result.geometric_mean = std::exp(log_sum / result.rates);
    }
    return result;
}

}  // namespace

namespace {

// Holm's step-down over the figures of column `index`: each figure's mark
// held to what all of them tested together allow.
void hold_figures_together(comparison_table& table, std::size_t index) {
    std::vector<table_cell*> tested;
    for (auto& row : table.rows) {
        table_cell& cell = row[index];
        if (held_together(cell)) {
            tested.push_back(&cell);
        }
    }
    const auto figures = static_cast<int>(tested.size());
    for (int row = 0; row < figure_count; ++row) {
        table_cell& cell = table.rows[static_cast<std::size_t>(row)][index];
        if (!held_together(cell)) {
            continue;
        }
        cell.level = figure_level(figures, table.level);
        if (table.rounds_known) {
            compare_by_rounds(cell, figure_by_round(table, index, figure_at(row)), table.level);
        }
        if (cell.rounds == 0 && !runs_can_reach(cell.first_runs, cell.figures.runs, cell.level)) {
            cell.mark = verdict::too_few_for_figures;
        }
    }
    std::stable_sort(tested.begin(), tested.end(),
                     [](const table_cell* one, const table_cell* other) { return *one->p_value < *other->p_value; });
    bool passing = true;
    for (int step = 0; step < figures; ++step) {
        table_cell& cell = *tested[static_cast<std::size_t>(step)];
        passing = passing && *cell.p_value < table.level / (figures - step);
        const bool beyond = cell.mark == verdict::beyond_noise || cell.mark == verdict::beyond_noise_no_direction;
        if (!passing && beyond) {
            cell.mark = verdict::within_noise;
        }
    }
}

}  // namespace

bool compared_by_rounds(int rounds, double level) { return rounds_can_reach(rounds, level); }

int fewest_rounds_for(double level) {
    int rounds = 1;
    while (rounds < 1000 && !compared_by_rounds(rounds, level)) {
        ++rounds;
    }
    return rounds;
}

comparison_table make_table(std::vector<column> columns, std::optional<double> smallest, double level) {
    comparison_table table;
    table.smallest = smallest;
    table.level = level;
    table.columns = std::move(columns);
    for (int index = 0; index < figure_count; ++index) {
        std::vector<table_cell> row;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            row.push_back(cell_of(table.columns, c, figure_at(index), level));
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
    table.rounds_known = std::any_of(table.columns.begin(), table.columns.end(), [](const column& each) {
        return std::any_of(each.runs.begin(), each.runs.end(), [](const run_results& run) { return run.round > 0; });
    });
    table.scored = rates_of_every_label(table.columns);
    table.order = order_of_runs(table.columns);
    bool undecided = false;
    for (std::size_t c = 1; c < table.columns.size(); ++c) {
        hold_figures_together(table, c);
        for (int index = 0; index < figure_count; ++index) {
            const figure which = figure_at(index);
            table_cell& cell = table.rows[static_cast<std::size_t>(index)][c];
            const std::vector<double> first = values_of(table.columns.front(), which);
            const std::vector<double> other = values_of(table.columns[c], which);
            const round_ratios rounds = cell.rounds > 0 ? figure_by_round(table, c, which) : round_ratios{};
            mark_same_within(cell, first, other, rounds, smallest);
            tell_reach(cell, first, other, rounds, smallest);
        }
        table.summaries[c] = summary_of(table, c);
        for (const auto& row : table.rows) {
            undecided = undecided || row[c].mark == verdict::too_few_runs;
        }
    }
    if (undecided) {
        // A label counts the runs of each figure: killed runs leave the later
        // figures with fewer than the label has files.
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            int runs = static_cast<int>(table.columns[c].runs.size());
            for (const auto& row : table.rows) {
                const bool row_undecided = std::any_of(
                    row.begin(), row.end(), [](const table_cell& cell) { return cell.mark == verdict::too_few_runs; });
                if (row_undecided) {
                    runs = std::min(runs, row[c].figures.runs);
                }
            }
            if (runs < fewest_runs_to_decide) {
                const column& shown = table.columns[c];
                const bool named_by_file = shown.runs.size() == 1 && (shown.runs.front().time_stamp == shown.label ||
                                                                      shown.runs.front().file == shown.label);
                table.short_of_runs.push_back({shown.label, runs, fewest_runs_to_decide - runs, !named_by_file});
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
