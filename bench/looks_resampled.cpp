// What strovane-rounds' looks do with rounds like these: comparisons
// resampled from the real rounds of a rounds record, each round's two runs
// drawn again whole, with replacement, looked at after each round as
// strovane-rounds looks.
//
//   strovane_looks_resampled RECORD [--null] [--scale X] [--smallest R] [--most N] [--comparisons K]
//                            [--figures] [--scale-figure NAME X]...
//
// --null swaps each drawn round's two runs at random: rounds of the same
// spread whose true ratio is 1, to count wrong answers against. --scale X
// multiplies the second label's rates by X (after any swap): a true
// difference of X in every rate. Also printed: how each round's overall and
// the runs' scores spread, and the smallest difference the record's rounds
// show.
//
// --figures stops as strovane-rounds stops, once the overall and every
// figure is answered or out of reach of the most rounds (the table of each
// look, `compare::settled_within`), and tells what each figure came to.
// --scale-figure NAME X multiplies the second label's figures whose names
// begin with NAME by X ("Small writes" both of them, "Bulk write, one
// thread" that one): a true difference in those alone.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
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
    bool figures = false;
    std::vector<std::pair<std::string, double>> scaled_figures;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

using round_pair = std::pair<compare::run_results, compare::run_results>;

// One round drawn whole from the record's rounds, its runs swapped at
// random under --null, the second label's rates scaled as asked, and added
// to the two columns as round `round`.
void add_drawn_round(const settings& given, const std::vector<round_pair>& pairs, std::mt19937_64& engine, int round,
                     compare::column& first, compare::column& other) {
    std::uniform_int_distribution<std::size_t> pick(0, pairs.size() - 1);
    std::bernoulli_distribution flip(0.5);
    round_pair taken = pairs[pick(engine)];
    if (given.null && flip(engine)) {
        std::swap(taken.first, taken.second);
    }
    for (int index = 0; index < compare::figure_count; ++index) {
        const compare::figure which = compare::figure_at(index);
        std::optional<double>& figure = taken.second.figures[static_cast<std::size_t>(index)];
        if (!figure || compare::info_of(which).improvement) {
            continue;
        }
        *figure *= given.scale;
        for (const auto& [name, by] : given.scaled_figures) {
            *figure *= compare::info_of(which).name.rfind(name, 0) == 0 ? by : 1.0;
        }
    }
    taken.first.round = round;
    taken.second.round = round;
    first.runs.push_back(taken.first);
    other.runs.push_back(taken.second);
}

// The figures' answers on resampled comparisons, each stopped as
// strovane-rounds stops: a thread per processor, each its own draws.
int figures_resampled(const settings& given, const std::vector<compare::column>& columns,
                      const std::vector<std::pair<compare::run_results, compare::run_results>>& pairs,
                      const rounds::look_plan& looks) {
    struct outcome {
        int stopped_after = 0;
        std::array<compare::verdict, compare::figure_count> marks{};
        // The round from which each figure's last mark held: the round its
        // answer was reached, where it was answered.
        std::array<int, compare::figure_count> marked_since{};
        // The figures the stop waited for at the look before it: those it
        // was kept going by last.
        std::array<bool, compare::figure_count> waited_for{};
        compare::verdict overall = compare::verdict::none;
    };
    std::vector<outcome> outcomes(static_cast<std::size_t>(given.comparisons));
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> team;
    for (unsigned thread = 0; thread < threads; ++thread) {
        team.emplace_back([&, thread] {
            std::mt19937_64 engine(2026 + thread);
            for (auto comparison = static_cast<std::size_t>(thread); comparison < outcomes.size();
                 comparison += threads) {
                compare::column first{columns[0].label, {}};
                compare::column other{columns[1].label, {}};
                outcome& seen = outcomes[comparison];
                for (int round = 1; round <= looks.most_rounds; ++round) {
                    add_drawn_round(given, pairs, engine, round, first, other);
                    if (round < looks.first_look) {
                        continue;
                    }
                    const compare::comparison_table table =
                        compare::make_table({first, other}, given.smallest, looks.holding());
                    for (int index = 0; index < compare::figure_count; ++index) {
                        const auto at = static_cast<std::size_t>(index);
                        const compare::verdict mark = table.cell(compare::figure_at(index), 1).mark;
                        if (seen.marked_since[at] == 0 || mark != seen.marks[at]) {
                            seen.marked_since[at] = round;
                        }
                        seen.marks[at] = mark;
                    }
                    const bool stop =
                        compare::settled_within(table, 1, looks.most_rounds) || round == looks.most_rounds;
                    if (!stop) {
                        for (int index = 0; index < compare::figure_count; ++index) {
                            const compare::table_cell& cell = table.cell(compare::figure_at(index), 1);
                            seen.waited_for[static_cast<std::size_t>(index)] =
                                compare::still_awaited(cell, looks.most_rounds);
                        }
                    }
                    if (stop) {
                        seen.stopped_after = round;
                        seen.overall = table.summaries[1].overall.mark;
                        break;
                    }
                }
            }
        });
    }
    for (std::thread& each : team) {
        each.join();
    }
    const auto beyond = [](compare::verdict mark) {
        return mark == compare::verdict::beyond_noise || mark == compare::verdict::beyond_noise_no_direction;
    };
    std::vector<double> stops;
    int any_beyond = 0;
    int steadiest_same = 0;
    int same_overall_no_write_named = 0;
    std::array<int, compare::figure_count> beyond_count{};
    std::array<int, compare::figure_count> same_count{};
    std::array<int, compare::figure_count> waited_count{};
    std::array<std::vector<double>, compare::figure_count> answered_after{};
    // The round of a comparison's last figure answered: where every figure
    // answered was told by then.
    std::vector<double> last_answers;
    // The round by which the four steadiest were all the same, where they
    // came to that.
    std::vector<double> steadiest_answers;
    const std::vector<std::string> steadiest = {"File handling, one thread", "Small writes, one thread",
                                                "Small reads, one thread", "Bulk read, one thread"};
    for (const outcome& seen : outcomes) {
        stops.push_back(seen.stopped_after);
        bool any = false;
        bool all_steady_same = true;
        bool write_named = false;
        int last_answer = 0;
        int steadiest_answer = 0;
        for (int index = 0; index < compare::figure_count; ++index) {
            const compare::verdict mark = seen.marks[static_cast<std::size_t>(index)];
            waited_count[static_cast<std::size_t>(index)] += seen.waited_for[static_cast<std::size_t>(index)] ? 1 : 0;
            if (compare::answered(mark)) {
                const int since = seen.marked_since[static_cast<std::size_t>(index)];
                answered_after[static_cast<std::size_t>(index)].push_back(since);
                last_answer = std::max(last_answer, since);
            }
            const std::string& name = compare::info_of(compare::figure_at(index)).name;
            beyond_count[static_cast<std::size_t>(index)] += beyond(mark) ? 1 : 0;
            same_count[static_cast<std::size_t>(index)] += mark == compare::verdict::same_within ? 1 : 0;
            any = any || beyond(mark);
            if (std::find(steadiest.begin(), steadiest.end(), name) != steadiest.end()) {
                all_steady_same = all_steady_same && mark == compare::verdict::same_within;
                steadiest_answer = std::max(steadiest_answer, seen.marked_since[static_cast<std::size_t>(index)]);
            }
            write_named = write_named || (name.find("writes") != std::string::npos && beyond(mark)) ||
                          (name.find("Bulk write") != std::string::npos && beyond(mark));
        }
        if (last_answer > 0) {
            last_answers.push_back(last_answer);
        }
        any_beyond += any ? 1 : 0;
        steadiest_same += all_steady_same ? 1 : 0;
        if (all_steady_same) {
            steadiest_answers.push_back(steadiest_answer);
        }
        same_overall_no_write_named += seen.overall == compare::verdict::same_within && !write_named ? 1 : 0;
    }
    const double count = given.comparisons;
    std::printf("%d comparisons%s, --smallest x%.2f, at most %d rounds, stopped as strovane-rounds stops:\n",
                given.comparisons, given.null ? " (each round's pair swapped at random)" : "", given.smallest,
                looks.most_rounds);
    std::printf(
        "  some figure beyond the noise %.1f %%; the four steadiest one-thread figures all the same %.1f %%; "
        "the same overall naming no write beyond %.1f %%; rounds to the stop, median %.0f; "
        "to the last figure answered, median %.0f; the four steadiest all the same by round, median %.0f\n",
        100.0 * any_beyond / count, 100.0 * steadiest_same / count, 100.0 * same_overall_no_write_named / count,
        median(stops), median(last_answers), median(steadiest_answers));
    for (int index = 0; index < compare::figure_count; ++index) {
        const compare::figure which = compare::figure_at(index);
        if (compare::info_of(which).improvement) {
            continue;
        }
        const auto at = static_cast<std::size_t>(index);
        std::printf(
            "  %-26s beyond %5.1f %%  the same %5.1f %%  answered at round, median %2.0f  waited for at the last look "
            "%5.1f %%\n",
            compare::info_of(which).name.c_str(), 100.0 * beyond_count[at] / count, 100.0 * same_count[at] / count,
            median(answered_after[at]), 100.0 * waited_count[at] / count);
    }
    return 0;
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
        } else if (argument == "--figures") {
            given.figures = true;
        } else if (argument == "--scale-figure" && at + 2 < argc) {
            given.scaled_figures.emplace_back(argv[at + 1], std::atof(argv[at + 2]));
            at += 2;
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
    if (given.figures) {
        return figures_resampled(given, columns, pairs, looks);
    }
    std::mt19937_64 engine(2026);
    int beyond = 0;
    int same = 0;
    std::vector<double> decided_after;
    for (int comparison = 0; comparison < given.comparisons; ++comparison) {
        compare::column first{columns[0].label, {}};
        compare::column other{columns[1].label, {}};
        for (int round = 1; round <= looks.most_rounds; ++round) {
            add_drawn_round(given, pairs, engine, round, first, other);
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
