// What strovane-rounds' looks do with rounds like these: comparisons
// resampled from the real rounds of a rounds record, each round drawn again
// with replacement, looked at after each round as strovane-rounds looks.
//
//   strovane_looks_resampled RECORD [--null] [--smallest R] [--most N] [--comparisons K]
//
// --null swaps each drawn round's two runs at random: rounds of the same
// spread whose true ratio is 1, to count wrong answers against. Also
// printed: the smallest difference the record's rounds show compared as two
// samples and round by round, and the rounds that the earlier fixed pilot
// of 5 rounds would have planned, resampled the same way.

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
#include "rounds/rounds_plan.hpp"

namespace {

using namespace strovane;

struct settings {
    std::string record;
    bool null = false;
    double smallest = 1.10;
    int most = rounds::default_most_rounds;
    int comparisons = 1000;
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
    const std::vector<double> log_ratios = compare::scores_by_round(columns[0], columns[1], scored).log_ratios;
    const std::vector<double> first = compare::scores_of(columns[0], scored);
    const std::vector<double> other = compare::scores_of(columns[1], scored);
    const auto n = static_cast<int>(log_ratios.size());
    // How the two labels moved together from round to round.
    std::vector<double> first_logs;
    std::vector<double> other_logs;
    for (const double score : first) {
        first_logs.push_back(std::log(score));
    }
    for (const double score : other) {
        other_logs.push_back(std::log(score));
    }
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
    std::printf("%s against %s: %d rounds; log score spread %.3f and %.3f, the round's log ratio %.3f\n",
                columns[1].label.c_str(), columns[0].label.c_str(), n, spread(first_logs), spread(other_logs),
                spread(log_ratios));
    const std::optional<double> as_samples = compare::detectable_ratio(first, other, n, n, compare::noise_level);
    const std::optional<double> by_rounds = compare::detectable_ratio_by_rounds(log_ratios, n, compare::noise_level);
    std::printf("smallest difference shown at p < 0.05, 80 %%: as two samples x%.3f, round by round x%.3f\n",
                as_samples ? *as_samples : 0.0, by_rounds ? *by_rounds : 0.0);

    // The rounds as pairs of scores, one of each label, each drawn again whole.
    std::vector<std::pair<double, double>> pairs;
    {
        std::map<int, double> first_by_round;
        for (const compare::run_results& run : columns[0].runs) {
            if (const std::optional<double> score = compare::run_score(run, scored)) {
                first_by_round[run.round] = *score;
            }
        }
        for (const compare::run_results& run : columns[1].runs) {
            const std::optional<double> score = compare::run_score(run, scored);
            const auto found = first_by_round.find(run.round);
            if (score && found != first_by_round.end()) {
                pairs.emplace_back(found->second, *score);
            }
        }
    }
    const rounds::look_plan looks = rounds::plan_looks(given.most);
    std::mt19937_64 engine(2026);
    std::uniform_int_distribution<std::size_t> pick(0, pairs.size() - 1);
    std::bernoulli_distribution flip(0.5);
    int beyond = 0;
    int same = 0;
    std::vector<double> decided_after;
    for (int comparison = 0; comparison < given.comparisons; ++comparison) {
        std::vector<double> drawn_first;
        std::vector<double> drawn_other;
        compare::round_ratios drawn;
        for (int round = 1; round <= looks.most_rounds; ++round) {
            std::pair<double, double> taken = pairs[pick(engine)];
            if (given.null && flip(engine)) {
                std::swap(taken.first, taken.second);
            }
            drawn_first.push_back(taken.first);
            drawn_other.push_back(taken.second);
            drawn.log_ratios.push_back(std::log(taken.second) - std::log(taken.first));
            if (round < looks.first_look) {
                continue;
            }
            const rounds::look seen = rounds::look_at(drawn_first, drawn_other, drawn, given.smallest, looks.level);
            if (seen.outcome != rounds::look_outcome::undecided) {
                beyond += seen.outcome == rounds::look_outcome::beyond_noise ? 1 : 0;
                same += seen.outcome == rounds::look_outcome::same_within ? 1 : 0;
                decided_after.push_back(round);
                break;
            }
        }
    }
    std::printf(
        "looks from round %d to %d at p < %.4g, %d comparisons%s: beyond the noise %.1f %%, the same within "
        "x%.2f %.1f %%, cannot tell %.1f %%; rounds to a decision, median %.0f\n",
        looks.first_look, looks.most_rounds, looks.level, given.comparisons,
        given.null ? " (each round's pair swapped at random: true ratio 1)" : "", 100.0 * beyond / given.comparisons,
        given.smallest, 100.0 * same / given.comparisons,
        100.0 * (given.comparisons - beyond - same) / given.comparisons, median(decided_after));

    // The earlier fixed pilot: 5 rounds, then the rounds the rank-sum test of
    // the pilot's scores said a difference of `smallest` needs.
    std::vector<double> planned;
    std::uniform_int_distribution<std::size_t> pick_run(0, std::min(first.size(), other.size()) - 1);
    for (int comparison = 0; comparison < std::min(given.comparisons, 200); ++comparison) {
        std::vector<double> pilot_first;
        std::vector<double> pilot_other;
        for (int round = 0; round < 5; ++round) {
            const std::size_t at = pick_run(engine);
            pilot_first.push_back(first[at]);
            pilot_other.push_back(other[at]);
        }
        const std::optional<int> needed =
            compare::runs_needed(pilot_first, pilot_other, given.smallest, compare::noise_level);
        planned.push_back(needed ? std::max(5, *needed) : compare::most_planned_runs);
    }
    std::printf("the earlier fixed pilot of 5 rounds and its plan: median %.0f rounds planned\n", median(planned));
    return 0;
}
