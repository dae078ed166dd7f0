#include "compare/model/round_cells.hpp"

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/model/figure_family.hpp"
#include "compare/reading/figures.hpp"
#include "compare/statistics/rank_null.hpp"
#include "compare/statistics/rounds_power.hpp"
#include "compare/statistics/sign_flips.hpp"
#include "compare/statistics/walsh_averages.hpp"

// The runs compared round by round: each round's ratio of two set-ups, the
// rounds' test and its marks, the rounds still needed, and the rates of a
// column held together as one family by their rounds.
namespace strovane::compare {

namespace {

// The run of each round of a column, by round; runs of no known round left
// out.
std::map<int, const run_results*> runs_by_round(const column& runs) {
    std::map<int, const run_results*> by_round;
    for (const run_results& run : runs.runs) {
        if (run.round > 0) {
            by_round.emplace(run.round, &run);
        }
    }
    return by_round;
}

bool usable(const std::optional<double>& value) { return value && *value > 0.0 && std::isfinite(*value); }

// The log ratio of each round both columns ran, in the order of the
// rounds, of what `value_of` takes from a round's two runs (none where
// they lack it); the rounds only one of them ran, or that gave none.
template <typename value_of_round>
round_ratios ratios_by_round(const column& first, const column& other, value_of_round value_of) {
    const std::map<int, const run_results*> firsts = runs_by_round(first);
    std::map<int, const run_results*> others = runs_by_round(other);
    round_ratios result;
    for (const auto& [round, first_run] : firsts) {
        const auto found = others.find(round);
        if (found == others.end()) {
            ++result.left_out;
            continue;
        }
        const std::optional<double> log_ratio = value_of(*first_run, *found->second);
        others.erase(found);
        if (log_ratio && std::isfinite(*log_ratio)) {
            result.log_ratios.push_back(*log_ratio);
        } else {
            ++result.left_out;
        }
    }
    // This column's rounds that the first lacks.
    result.left_out += static_cast<int>(others.size());
    return result;
}

std::optional<double> log_ratio_of(const run_results& first, const run_results& other, figure which) {
    if (!usable(first[which]) || !usable(other[which])) {
        return std::nullopt;
    }
    return std::log(*other[which]) - std::log(*first[which]);
}

}  // namespace

// The rounds a pair leaves out, counted over every round of the table: a
// round in which neither of the two has a run (another column's alone) is
// left out of their pair as much as one that lacks one of them.
round_ratios counted_over_the_table(const comparison_table& table, round_ratios rounds) {
    std::set<int> every_round;
    for (const column& each : table.columns) {
        for (const run_results& run : each.runs) {
            if (run.round > 0) {
                every_round.insert(run.round);
            }
        }
    }
    rounds.left_out = static_cast<int>(every_round.size()) - static_cast<int>(rounds.log_ratios.size());
    return rounds;
}

round_ratios figure_by_round(const comparison_table& table, std::size_t index, figure which) {
    return counted_over_the_table(table, ratios_by_round(table.columns.front(), table.columns[index],
                                                         [which](const run_results& first, const run_results& other) {
                                                             return log_ratio_of(first, other, which);
                                                         }));
}

round_ratios overall_by_round(const column& first, const column& other, const scored_rates& scored) {
    return ratios_by_round(first, other, [&scored](const run_results& first_run, const run_results& other_run) {
        std::vector<double> log_ratios;
        for (int index = 0; index < figure_count; ++index) {
            if (!scored[static_cast<std::size_t>(index)]) {
                continue;
            }
            const std::optional<double> log_ratio = log_ratio_of(first_run, other_run, figure_at(index));
            if (!log_ratio) {
                return std::optional<double>();
            }
            log_ratios.push_back(*log_ratio);
        }
        return median_of(log_ratios);
    });
}

bool inside_smallest(const std::optional<ratio_estimate>& interval, double side_error, double smallest) {
    return interval && interval->confidence >= 1.0 - 2.0 * side_error && interval->low >= 1.0 / smallest &&
           interval->high <= smallest;
}

// Whether the rounds can say anything at `side_error` under `looks`: every
// round agreeing reaches it by the rounds there are (and, looked at as they
// ran, within the rounds looked at).
bool rounds_can_tell(int rounds, double side_error, const look_design& looks) {
    const int first = first_look_for(side_error);
    return rounds >= first && (!looks.after_each_round() || looks.most_rounds >= first);
}

rounds_mark mark_rounds(const std::vector<double>& differences, side_errors errors, const look_design& looks,
                        std::optional<double> smallest) {
    rounds_mark result;
    const auto rounds = static_cast<int>(differences.size());
    const bool beyond_told = rounds_can_tell(rounds, errors.beyond, looks);
    const bool same_told = smallest && rounds_can_tell(rounds, errors.same, looks);
    // An interval that leaves 1 out needs the test at 1 to lean beyond on
    // that side, and one inside 1/R to R the tests at both: asked first, as
    // they cost the interval's least.
    // The test and the interval by one rule: where the test at 1 leans
    // beyond, the interval's end lies at x1.00 or past it (exactly on it
    // where a round of no difference, or two exactly opposite, stands at
    // the edge), and the mark is beyond the noise.
    const bool upward = beyond_told && leans_beyond(differences, 0.0, true, errors.beyond, looks);
    const bool downward = beyond_told && !upward && leans_beyond(differences, 0.0, false, errors.beyond, looks);
    if (upward || downward) {
        std::optional<ratio_estimate> held = estimate_ratio_by_rounds(differences, errors.beyond, looks);
        if (held && held->confidence >= 1.0 - 2.0 * errors.beyond &&
            ((upward && held->low >= 1.0) || (downward && held->high <= 1.0))) {
            result.mark = verdict::beyond_noise;
            result.decided = held;
            return result;
        }
    }
    if (same_told && leans_beyond(differences, -std::log(*smallest), true, errors.same, looks) &&
        leans_beyond(differences, std::log(*smallest), false, errors.same, looks)) {
        std::optional<ratio_estimate> held = estimate_ratio_by_rounds(differences, errors.same, looks);
        if (inside_smallest(held, errors.same, *smallest)) {
            result.mark = verdict::same_within;
            result.decided = held;
            return result;
        }
    }
    // The same within xR can come a round before a difference can: all
    // rounds agreeing is rare enough for one side's error sooner.
    result.mark = beyond_told ? verdict::within_noise : verdict::too_few_runs;
    return result;
}

// A cell compared round by round: its ratio of medians kept, the rounds'
// test in place of the runs', its mark and the interval it was decided on
// (`mark_rounds`), or, where none was, the interval at the level of its
// mark beyond the noise. A p-value where the rounds were looked at once;
// looked at as they ran, the interval alone says what was decided.
// What every cell compared round by round takes from its rounds before it
// is marked: their count, those left out, the p of one look and the share
// of averages above 0; false, the cell marked none, where there is nothing
// to test.
bool take_rounds(table_cell& cell, const round_ratios& rounds, double level, const look_design& looks) {
    const std::vector<double>& differences = rounds.log_ratios;
    cell.rounds = static_cast<int>(differences.size());
    cell.rounds_left_out = rounds.left_out;
    cell.level = level;
    cell.p_value = std::nullopt;
    cell.wins_share = std::nullopt;
    cell.estimate = std::nullopt;
    if (differences.empty() || !cell.ratio) {
        cell.mark = verdict::none;
        return false;
    }
    if (!looks.after_each_round()) {
        cell.p_value = rounds_p(differences);
    }
    cell.wins_share = positive_share(differences);
    return true;
}

void compare_by_rounds(table_cell& cell, const round_ratios& rounds, side_errors errors, const look_design& looks,
                       std::optional<double> smallest) {
    if (cell.mark == verdict::reference || !take_rounds(cell, rounds, 2.0 * errors.beyond, looks)) {
        return;
    }
    const std::vector<double>& differences = rounds.log_ratios;
    const rounds_mark marked = mark_rounds(differences, errors, looks, smallest);
    cell.estimate = marked.decided ? marked.decided : estimate_ratio_by_rounds(differences, errors.beyond, looks);
    cell.mark = marked.mark;
    if (cell.mark == verdict::beyond_noise) {
        const bool up = cell.estimate->low > 1.0;
        cell.mark = up == (*cell.ratio > 1.0) && *cell.ratio != 1.0 ? verdict::beyond_noise
                                                                    : verdict::beyond_noise_no_direction;
    }
}

// An unanswered cell's rounds: their spread, and when an answer either way
// is expected at the planning `level`: the nearer of a difference as large
// as the estimate shown beyond the noise and the estimate's distance from
// xR shown for the same within xR, each with 80 % power, planned on the
// normal curve of the rounds' spread. The rounds' test keeps about 95 % of
// a mean's power on normal rounds, and more on heavy-tailed ones: a plan
// read again at every look, which the looks then correct, costs no draws.
void tell_settling(table_cell& cell, const std::vector<double>& log_ratios, std::optional<double> smallest,
                   double level) {
    const std::optional<double> middle = median_of(log_ratios);
    if (!middle) {
        return;
    }
    std::vector<double> distances;
    distances.reserve(log_ratios.size());
    for (const double each : log_ratios) {
        distances.push_back(std::abs(each - *middle));
    }
    // The median distance of normal rounds is 0.6745 of their deviation.
    const double deviation = *median_of(distances) / 0.6745;
    cell.rounds_spread = std::exp(deviation);
    if (answered(cell.mark) || !cell.plannable || !cell.estimate) {
        return;
    }
    constexpr double power_point = 0.8416;  // 80 % of the normal curve below it
    constexpr double efficiency = 0.955;
    const double wanted = normal_upper_point(level / 2.0) + power_point;
    const double apart = std::abs(std::log(cell.estimate->estimate));
    std::optional<double> soonest;
    const auto take = [&](double distance) {
        if (!(distance > 0.0)) {
            return;
        }
        const double rounds = std::ceil(std::pow(wanted * deviation / distance, 2.0) / efficiency);
        if (!soonest || rounds < *soonest) {
            soonest = rounds;
        }
    };
    take(apart);
    if (smallest) {
        take(std::log(*smallest) - apart);
    }
    if (deviation == 0.0 && (apart > 0.0 || smallest)) {
        soonest = cell.rounds + 1.0;
    }
    if (soonest && *soonest <= most_planned_runs) {
        cell.rounds_to_settle = std::max(static_cast<int>(*soonest), cell.rounds + 1);
    }
}

// The figures of column `index` compared round by round: each row's ratio
// the rounds' own estimate, the rates held together as one family
// (`hold_family_by_rounds`), each mark shown with the interval it was
// decided on. The improvements are each the ratio of two rates of the
// family, a difference of theirs: they are shown, never marked, and are no
// bar raised for the rates.
void hold_figures_by_rounds(comparison_table& table, std::size_t index, double error) {
    std::vector<table_cell*> tested;
    std::vector<std::vector<double>> differences;
    for (int row = 0; row < figure_count; ++row) {
        table_cell& cell = table.rows[static_cast<std::size_t>(row)][index];
        if (cell.mark == verdict::reference) {
            continue;
        }
        const round_ratios rounds = figure_by_round(table, index, figure_at(row));
        // Marked by the family below: each cell takes only its rounds here.
        const bool tested_rounds = take_rounds(cell, rounds, error, table.holding.looks);
        const std::optional<double> middle = walsh_median(rounds.log_ratios);
        cell.ratio = middle ? std::optional<double>(std::exp(*middle)) : std::nullopt;
        if (!tested_rounds || !cell.ratio) {
            cell.mark = verdict::none;
            continue;
        }
        if (info_of(figure_at(row)).improvement) {
            cell.mark = verdict::not_tested;
            cell.estimate = std::nullopt;
            continue;
        }
        tested.push_back(&cell);
        differences.push_back(rounds.log_ratios);
    }
    const std::vector<family_mark> marks =
        hold_family_by_rounds(differences, error, table.holding.looks, table.smallest);
    for (std::size_t at = 0; at < tested.size(); ++at) {
        table_cell& cell = *tested[at];
        const family_mark& marked = marks[at];
        const std::vector<double>& rounds = differences[at];
        switch (marked.outcome) {
            case family_outcome::untold:
                cell.mark = verdict::too_few_for_figures;
                break;
            case family_outcome::open:
                cell.mark = rounds_can_tell(cell.rounds, marked.beyond_side, table.holding.looks)
                                ? verdict::within_noise
                                : verdict::too_few_for_figures;
                break;
            case family_outcome::beyond_upward:
            case family_outcome::beyond_downward: {
                const bool up = marked.outcome == family_outcome::beyond_upward;
                cell.mark = up == (*cell.ratio > 1.0) && *cell.ratio != 1.0 ? verdict::beyond_noise
                                                                            : verdict::beyond_noise_no_direction;
                break;
            }
            case family_outcome::same_within:
                cell.mark = verdict::same_within;
                break;
        }
        // A figure the family cannot tell is shown at its first step's share;
        // one left open at the smaller share of its two last steps, so that
        // its interval holds 1 and reaches past xR as its tests found.
        const double first_side = error / 2.0 / static_cast<double>(tested.size());
        double side = marked.beyond_side > 0.0 ? marked.beyond_side : first_side;
        if (cell.mark == verdict::same_within) {
            side = marked.same_side;
        } else if (cell.mark != verdict::beyond_noise && cell.mark != verdict::beyond_noise_no_direction &&
                   marked.same_side > 0.0) {
            side = std::min(side, marked.same_side);
        }
        cell.level = 2.0 * side;
        cell.estimate = estimate_ratio_by_rounds(rounds, side, table.holding.looks);
    }
}

}  // namespace strovane::compare
