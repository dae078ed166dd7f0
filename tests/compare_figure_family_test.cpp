// The figures held together in rounds, measured by a simulation written
// here: rounds drawn as real ones come (each measure's one-thread figure and
// team total moving together, a round's drift shared by every figure, an
// order effect that the round's random order turns, noise with heavy tails)
// and the chance that any figure is named wrongly, beyond the noise or the
// same within xR, counted over many comparisons. The step-down is looked at
// once, after the most rounds: a test that passed at any look stays passed,
// so that look names every figure any earlier look named.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <random>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/model/figure_family.hpp"
#include "compare/reading/figures.hpp"

namespace strovane {
namespace {

constexpr int figures = 10;
constexpr int most_rounds = 20;
constexpr double family_error = 0.05;

// Student's t with `freedom` degrees: heavy tails at 2 or 3.
double heavy(std::mt19937_64& draw, double freedom) {
    std::student_t_distribution<double> tail(freedom);
    return tail(draw);
}

// One comparison's rounds, a figure's log ratios each, with the true log
// shifts `shifts`: each round's drift, each measure's (figures 2k and 2k+1,
// its one thread and team total), each figure's own noise, and the order
// effect of the set-up run second, turned by the round's coin.
std::vector<std::vector<double>> drawn_rounds(std::mt19937_64& draw, const std::vector<double>& shifts, double noise) {
    std::vector<std::vector<double>> rounds(figures);
    std::bernoulli_distribution coin(0.5);
    for (int round = 0; round < most_rounds; ++round) {
        const double drift = 0.3 * noise * heavy(draw, 3.0);
        const double order = coin(draw) ? 0.5 * noise : -0.5 * noise;
        std::vector<double> measure(figures / 2);
        for (double& each : measure) {
            each = 0.6 * noise * heavy(draw, 3.0);
        }
        for (int at = 0; at < figures; ++at) {
            const double own = 0.5 * noise * heavy(draw, 2.5);
            rounds[static_cast<std::size_t>(at)].push_back(shifts[static_cast<std::size_t>(at)] + drift + order +
                                                           measure[static_cast<std::size_t>(at / 2)] + own);
        }
    }
    return rounds;
}

struct tally {
    int comparisons = 0;
    int wrong = 0;  // some figure named wrongly
    int apart_found = 0;
};

// The chance allowed plus three of the simulation's own standard errors.
double bound_of(int comparisons) {
    return family_error + 3.0 * std::sqrt(family_error * (1.0 - family_error) / comparisons);
}

TEST(FigureFamily, NoFigureIsNamedWronglyBeyondTheNoiseOverAllFiguresAndLooks) {
    // Nine figures alike and one truly x1.5 apart (its team total alike):
    // the step-down may name the tenth, and must hold the nine.
    std::mt19937_64 draw(20270104);
    std::vector<double> shifts(figures, 0.0);
    shifts[0] = std::log(1.5);
    tally seen;
    const compare::look_design looks{most_rounds};
    for (; seen.comparisons < 20000; ++seen.comparisons) {
        const std::vector<compare::family_mark> marks =
            compare::hold_family_by_rounds(drawn_rounds(draw, shifts, 0.05), family_error, looks, std::nullopt);
        bool wrong = false;
        for (std::size_t at = 1; at < marks.size(); ++at) {
            wrong = wrong || marks[at].outcome == compare::family_outcome::beyond_upward ||
                    marks[at].outcome == compare::family_outcome::beyond_downward;
        }
        seen.wrong += wrong ? 1 : 0;
        seen.apart_found += marks[0].outcome == compare::family_outcome::beyond_upward ? 1 : 0;
    }
    const double wrong_share = static_cast<double>(seen.wrong) / seen.comparisons;
    RecordProperty("wrong_beyond", seen.wrong);
    RecordProperty("apart_found", seen.apart_found);
    EXPECT_LE(wrong_share, bound_of(seen.comparisons)) << seen.wrong << " of " << seen.comparisons;
    // A family that names nothing holds its error for nothing.
    EXPECT_GE(seen.apart_found, seen.comparisons * 9 / 10) << "the figure x1.5 apart";
}

TEST(FigureFamily, NoFigureIsNamedWronglyTheSameWithinTheRatioAsked) {
    // Every figure exactly x1.10 apart, some up and some down: each is on the
    // edge of "the same within x1.10", where a wrong "same" is likeliest.
    // Then every figure alike, where "the same" should come.
    std::mt19937_64 draw(4012027);
    const double smallest = 1.10;
    const compare::look_design looks{most_rounds};
    std::vector<double> edge(figures);
    for (int at = 0; at < figures; ++at) {
        edge[static_cast<std::size_t>(at)] = (at % 3 == 0 ? -1.0 : 1.0) * std::log(smallest);
    }
    tally on_edge;
    for (; on_edge.comparisons < 20000; ++on_edge.comparisons) {
        const std::vector<compare::family_mark> marks =
            compare::hold_family_by_rounds(drawn_rounds(draw, edge, 0.02), family_error, looks, smallest);
        bool wrong = false;
        for (const compare::family_mark& mark : marks) {
            wrong = wrong || mark.same;
        }
        on_edge.wrong += wrong ? 1 : 0;
    }
    const double wrong_share = static_cast<double>(on_edge.wrong) / on_edge.comparisons;
    RecordProperty("wrong_same", on_edge.wrong);
    EXPECT_LE(wrong_share, bound_of(on_edge.comparisons)) << on_edge.wrong << " of " << on_edge.comparisons;

    tally alike;
    const std::vector<double> none(figures, 0.0);
    for (; alike.comparisons < 2000; ++alike.comparisons) {
        const std::vector<compare::family_mark> marks =
            compare::hold_family_by_rounds(drawn_rounds(draw, none, 0.02), family_error, looks, smallest);
        int same = 0;
        for (const compare::family_mark& mark : marks) {
            same += mark.outcome == compare::family_outcome::same_within ? 1 : 0;
        }
        alike.apart_found += same == figures ? 1 : 0;
    }
    RecordProperty("all_same", alike.apart_found);
    EXPECT_GE(alike.apart_found, alike.comparisons * 8 / 10) << "every figure the same within x1.10";
}

TEST(FigureFamily, ARoundTooFewForTheFamilysFirstStepTellsNoFigure) {
    // All rounds agreeing passes 0.05 over ten figures (0.0025 a side) from
    // round 9: one fewer is no answer, however far apart.
    const std::vector<std::vector<double>> agreeing(figures, std::vector<double>(8, 0.4));
    for (const compare::family_mark& mark :
         compare::hold_family_by_rounds(agreeing, family_error, compare::look_design{}, std::nullopt)) {
        EXPECT_NE(mark.outcome, compare::family_outcome::beyond_upward);
    }
    EXPECT_EQ(compare::first_figure_round(figures, family_error, false), 9);
    const std::vector<std::vector<double>> nine(figures, std::vector<double>(9, 0.4));
    for (const compare::family_mark& mark :
         compare::hold_family_by_rounds(nine, family_error, compare::look_design{}, std::nullopt)) {
        EXPECT_EQ(mark.outcome, compare::family_outcome::beyond_upward);
    }
}

// Rounds of two set-ups alike but for one figure, x1.5 apart in every
// round, looked at as strovane-rounds looks with --smallest x1.10: the
// overall is the same within x1.10 as soon as it can be, and the rounds are
// not settled until that figure is named beyond the noise; a figure whose
// rounds spread far past x1.10 is out of reach and holds nothing up.
TEST(FigureFamily, TheOverallsAnswerLeavesNoFigureBehind) {
    // Each figure's rounds come from a stream of its own, so that a measure
    // added to the layout leaves the others' rounds as they were.
    std::vector<std::mt19937_64> draws;
    for (int index = 0; index < compare::figure_count; ++index) {
        draws.emplace_back(1505 + index);
    }
    std::normal_distribution<double> noise(0.0, 0.02);
    const compare::figure apart = compare::figure_of(layout::measure::handling, compare::aggregate::single);
    const compare::figure noisy = compare::figure_of(layout::measure::bulk_write, compare::aggregate::team);
    ASSERT_FALSE(compare::info_of(apart).improvement);
    ASSERT_FALSE(compare::info_of(noisy).improvement);
    compare::column first{"a", {}};
    compare::column other{"b", {}};
    const compare::test_holding holding{compare::noise_level, compare::look_design{30}};
    int overall_at = 0;
    int settled_at = 0;
    for (int round = 1; round <= 30 && settled_at == 0; ++round) {
        compare::run_results one;
        compare::run_results two;
        one.round = two.round = round;
        one.threads = two.threads = 2;
        for (int index = 0; index < compare::figure_count; ++index) {
            const compare::figure which = compare::figure_at(index);
            // The noisy figure's rounds spread about x2 either way.
            const double spread = which == noisy ? 35.0 : 1.0;
            std::mt19937_64& draw = draws[static_cast<std::size_t>(index)];
            one.figures[static_cast<std::size_t>(index)] = 1000.0 * std::exp(spread * noise(draw));
            two.figures[static_cast<std::size_t>(index)] =
                1000.0 * (which == apart ? 1.5 : 1.0) * std::exp(spread * noise(draw));
        }
        first.runs.push_back(one);
        other.runs.push_back(two);
        if (round < 5) {
            continue;
        }
        const compare::comparison_table table = compare::make_table({first, other}, 1.10, holding);
        const compare::verdict overall = table.summaries[1].overall.mark;
        if (overall_at == 0 && overall == compare::verdict::same_within) {
            overall_at = round;
        }
        if (compare::settled_within(table, 1, 30)) {
            settled_at = round;
            EXPECT_EQ(table.cell(apart, 1).mark, compare::verdict::beyond_noise) << round;
            EXPECT_FALSE(compare::answered(table.cell(noisy, 1).mark)) << round;
            EXPECT_FALSE(compare::within_reach(table.cell(noisy, 1), 30)) << "far too noisy for x1.10";
        } else if (overall_at > 0) {
            EXPECT_NE(table.cell(apart, 1).mark, compare::verdict::beyond_noise)
                << "settled once it is named, at round " << round;
        }
    }
    EXPECT_GT(overall_at, 0);
    EXPECT_GT(settled_at, overall_at) << "the overall alone does not stop the rounds";
    EXPECT_LE(settled_at, 12);
}

}  // namespace
}  // namespace strovane
