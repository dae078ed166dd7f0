// What strovane-rounds' looks do with rounds like these: comparisons
// resampled from the real rounds of a rounds record, each round's two runs
// drawn again whole, with replacement, looked at after each round as
// strovane-rounds looks.
//
//   strovane_looks_resampled RECORD [--null] [--scale X] [--smallest R] [--most N] [--comparisons K]
//
// --null swaps each drawn round's two runs at random: rounds of the same
// spread whose true ratio is 1, to count wrong answers against. --scale X
// multiplies the second label's rates by X (after any swap): a true
// difference of X in every rate. Also printed: how each round's overall and
// the runs' scores spread, and the smallest difference the record's rounds
// show.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/reading/column.hpp"
#include "compare/reading/rounds_record.hpp"
#include "compare/statistics/detectable_difference.hpp"
#include "compare/statistics/rounds_power.hpp"
#include "compare/statistics/sign_flips.hpp"
#include "rounds/rounds_plan.hpp"

namespace {

using namespace strovane;

struct settings {
    std::string record;
    bool null = false;
    double smallest = 1.10;
    int most = rounds::default_most_rounds;
    int comparisons = 1000;
    double scale = 1.0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    settings given;
    for (int at = 1; at < argc; ++at) {
        const std::string argument = argv[at];
        if (argument == "--null") {
            given.null = true;
        } else if (argument == "--smallest" && at + 1 < argc) {
            given.smallest = std::atof(argv[++at]);
        } else if (argument == "--most" && at + 1 < argc) {
            given.most = std::atoi(argv[++at]);
        } else if (argument == "--scale" && at + 1 < argc) {
            given.scale = std::atof(argv[++at]);
        } else if (argument == "--comparisons" && at + 1 < argc) {
            given.comparisons = std::atoi(argv[++at]);
        } else {
            given.record = argument;
        }
    }
    std::string problem;
    const std::optional<compare::rounds_record> record = compare::read_rounds_record(given.record, problem);
    if (!record) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }
    std::vector<std::pair<std::string, compare::run_results>> runs;
    for (const compare::recorded_run& each : record->runs) {
        compare::reading read = compare::read_results_file(each.file);
        if (!read.usable) {
            std::fprintf(stderr, "%s: cannot be read\n", each.file.c_str());
            return 2;
        }
        read.run.round = each.round;
        runs.emplace_back(each.label, read.run);
    }
    const std::vector<compare::column> columns = compare::columns_of(runs);
    if (columns.size() != 2) {
        std::fprintf(stderr, "a record of two labels is needed\n");
        return 2;
    }
    const compare::scored_rates scored = compare::rates_of_every_label(columns);
    const std::vector<double> overall = compare::overall_by_round(columns[0], columns[1], scored).log_ratios;
    const auto n = static_cast<int>(overall.size());
    const auto spread = [](const std::vector<double>& values) {
        double mean = 0.0;
        for (const double value : values) {
            mean += value / static_cast<double>(values.size());
        }
        double squares = 0.0;
        for (const double value : values) {
            squares += (value - mean) * (value - mean);
        }
        return std::sqrt(squares / static_cast<double>(values.size() - 1));
    };
    // The rounds as pairs of runs, one of each label.
    std::vector<std::pair<compare::run_results, compare::run_results>> pairs;
    std::vector<double> score_log_ratios;
    {
        std::map<int, const compare::run_results*> first_by_round;
        for (const compare::run_results& run : columns[0].runs) {
            first_by_round[run.round] = &run;
        }
        for (const compare::run_results& run : columns[1].runs) {
            const auto found = first_by_round.find(run.round);
            if (found != first_by_round.end()) {
                pairs.emplace_back(*found->second, run);
                const std::optional<double> first = compare::run_score(*found->second, scored);
                const std::optional<double> other = compare::run_score(run, scored);
                if (first && other) {
                    score_log_ratios.push_back(std::log(*other / *first));
                }
            }
        }
    }
    const std::optional<double> shown = compare::walsh_median(overall);
    std::printf(
        "%s against %s: %d rounds; the round's overall (median of its rates' log ratios) x%.3f, spread %.3f; "
        "the runs' scores' log ratio spread %.3f\n",
        columns[1].label.c_str(), columns[0].label.c_str(), n, std::exp(shown.value_or(0.0)), spread(overall),
        spread(score_log_ratios));
    const std::optional<double> by_rounds = compare::detectable_ratio_by_rounds(overall, n, compare::noise_level);
    std::printf("smallest difference these rounds show at 0.05, one look, 80 %%: x%.3f\n",
                by_rounds ? *by_rounds : 0.0);

    const rounds::look_plan looks = rounds::plan_looks(given.most, 2);
    std::mt19937_64 engine(2026);
    std::uniform_int_distribution<std::size_t> pick(0, pairs.size() - 1);
    std::bernoulli_distribution flip(0.5);
    int beyond = 0;
    int same = 0;
    std::vector<double> decided_after;
    for (int comparison = 0; comparison < given.comparisons; ++comparison) {
        compare::column first{columns[0].label, {}};
        compare::column other{columns[1].label, {}};
        for (int round = 1; round <= looks.most_rounds; ++round) {
            std::pair<compare::run_results, compare::run_results> taken = pairs[pick(engine)];
            if (given.null && flip(engine)) {
                std::swap(taken.first, taken.second);
            }
            for (int index = 0; index < compare::figure_count; ++index) {
                const compare::figure which = compare::figure_at(index);
                std::optional<double>& figure = taken.second.figures[static_cast<std::size_t>(index)];
                if (figure && !compare::info_of(which).improvement) {
                    *figure *= given.scale;
                }
            }
            taken.first.round = round;
            taken.second.round = round;
            first.runs.push_back(taken.first);
            other.runs.push_back(taken.second);
            if (round < looks.first_look) {
                continue;
            }
            const rounds::look seen =
                rounds::look_at(compare::overall_by_round(first, other, scored), given.smallest, looks, 2);
            if (seen.outcome != rounds::look_outcome::undecided) {
                beyond += seen.outcome == rounds::look_outcome::beyond_noise ? 1 : 0;
                same += seen.outcome == rounds::look_outcome::same_within ? 1 : 0;
                decided_after.push_back(round);
                break;
            }
        }
    }
    std::printf(
        "looks from round %d to %d, %d comparisons%s%s: beyond the noise %.1f %%, the same within x%.2f %.1f %%, "
        "cannot tell %.1f %%; rounds to a decision, median %.0f\n",
        looks.first_look, looks.most_rounds, given.comparisons,
        given.null ? " (each round's pair swapped at random: true ratio 1)" : "",
        given.scale != 1.0 ? (" (the second label's rates x" + std::to_string(given.scale) + ")").c_str() : "",
        100.0 * beyond / given.comparisons, given.smallest, 100.0 * same / given.comparisons,
        100.0 * (given.comparisons - beyond - same) / given.comparisons, median(decided_after));
    return 0;
}
