// What a comparison says its runs could show: the smallest difference
// overall in a note where a cell reads ~, each cell's in the page's
// tooltips and in the exports, and with a difference asked for, the runs a
// label it needs; the same runs always giving the same numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/reading/column.hpp"
#include "compare/reading/figures.hpp"
#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/html_page.hpp"
#include "compare/renderers/json_export.hpp"
#include "compare/renderers/number_format.hpp"
#include "compare/renderers/table_texts.hpp"
#include "compare/renderers/text_table.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

// Runs of labels that differ by nothing but their spread: each run's
// figures all `factor` times a value that cycles through a spread of a
// fifth either way.
std::vector<std::pair<std::string, compare::run_results>> alike_runs(const std::vector<std::string>& labels, int runs) {
    std::vector<std::pair<std::string, compare::run_results>> made;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t label = 0; label < labels.size(); ++label) {
            compare::run_results result;
            result.threads = 2;
            result.file = labels[label] + std::to_string(run) + ".txt";
            const double spread = std::exp(0.2 * std::sin(1.7 * run + 0.9 * static_cast<double>(label)));
            for (std::optional<double>& figure : result.figures) {
                figure = 1000.0 * spread;
            }
            made.emplace_back(labels[label], result);
        }
    }
    return made;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CompareReach, TheSmallestDifferenceShownReachesEveryOutput) {
    const compare::comparison_table table = compare::make_table(compare::columns_of(alike_runs({"a", "b"}, 10)));
    const compare::table_cell& overall = table.summaries[1].overall;
    ASSERT_EQ(overall.mark, compare::verdict::within_noise);
    ASSERT_TRUE(overall.detectable.has_value());
    EXPECT_GT(*overall.detectable, 1.0);
    const std::string text = compare::text_table(table);
    EXPECT_TRUE(test_support::contains(text, "With 10+10 runs of this spread, only differences beyond about x" +
                                                 compare::ratio_text(*overall.detectable) +
                                                 " overall show; the README says how to plan more runs."))
        << text;

    // Twice the runs of the same spread show a smaller difference; the same
    // runs again, the same numbers.
    const compare::comparison_table more = compare::make_table(compare::columns_of(alike_runs({"a", "b"}, 20)));
    EXPECT_LT(*more.summaries[1].overall.detectable, *overall.detectable);
    const compare::comparison_table again = compare::make_table(compare::columns_of(alike_runs({"a", "b"}, 10)));
    EXPECT_EQ(*again.summaries[1].overall.detectable, *overall.detectable);

    // Every compared rate's in the exports and the page; none for the first
    // column, nor for an improvement, which is not tested on its own.
    const auto improvements = static_cast<std::size_t>(compare::figures_of_kind(compare::aggregate::improvement));
    const std::size_t rates = static_cast<std::size_t>(compare::figure_count) - improvements;
    const std::string json = compare::json_export(table);
    EXPECT_EQ(count_of(json, "\"detectable_ratio\": null"),
              static_cast<std::size_t>(compare::figure_count) + improvements);
    EXPECT_EQ(count_of(json, "\"detectable_ratio\": "), 2u * static_cast<std::size_t>(compare::figure_count));
    const std::string shown = compare::exact_text(*overall.detectable);
    EXPECT_TRUE(test_support::contains(json, std::string("\"overall_detectable_ratio\": ").append(shown)));
    const std::string csv = compare::csv_export(table);
    // The overall's reach, its runs needed (none asked), no rounds and no
    // rounds' answer.
    EXPECT_TRUE(test_support::contains(csv, std::string(",").append(shown).append(",,,\r\n"))) << csv;
    const std::string page = compare::html_page(table);
    const int charted = compare::figure_count - compare::figures_of_kind(compare::aggregate::improvement);
    EXPECT_EQ(count_of(page, "these runs could show only differences from about x"),
              rates + 1 + static_cast<std::size_t>(charted))
        << "a tooltip on each compared rate's cell, the overall cell and each bar of a rate";
}

// An answer reached is told by its mark alone: no tooltip beside it says
// what the runs could not show, or how many more a difference needs, and
// no ratio stands there that no one asked for.
TEST(CompareReach, AReachedAnswerIsNeverDoubted) {
    std::vector<std::pair<std::string, compare::run_results>> runs = alike_runs({"a", "b"}, 10);
    for (auto& [label, run] : runs) {
        for (std::optional<double>& figure : run.figures) {
            *figure *= label == "b" ? 3.0 : 1.0;
        }
    }
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs), 1.10);
    ASSERT_EQ(table.summaries[1].overall.mark, compare::verdict::beyond_noise);
    EXPECT_EQ(compare::reach_text(table.summaries[1].overall, 1.10), "");
    const std::string page = compare::html_page(table);
    for (const char* doubt : {"show no difference", "x1000", "x1.10 needs", "cannot tell"}) {
        EXPECT_EQ(page.find(doubt), std::string::npos) << doubt;
    }
}

// "The same within x1.10" reached at the first look of rounds looked at
// as they ran (five rounds, the figures still "?"): no note says the rounds
// are too few to tell, nor asks for one more.
TEST(CompareReach, AnOverallAnsweredAtTheFirstLookNeedsNoMoreRounds) {
    std::vector<std::pair<std::string, compare::run_results>> runs = alike_runs({"a", "b"}, 5);
    for (std::size_t at = 0; at < runs.size(); ++at) {
        runs[at].second.round = static_cast<int>(at / 2) + 1;
        for (std::optional<double>& figure : runs[at].second.figures) {
            *figure = 1000.0 * (1.0 + 0.001 * static_cast<double>(at));
        }
    }
    compare::test_holding looked;
    looked.looks.most_rounds = 30;
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs), 1.10, looked);
    ASSERT_EQ(table.summaries[1].overall.mark, compare::verdict::same_within);
    EXPECT_TRUE(table.short_of_runs.empty());
    const std::string text = compare::text_table(table);
    EXPECT_EQ(text.find("Too few rounds"), std::string::npos) << text;
}

// The level the notes say a column's tests were held to is the one they
// were held to: the whole error with two set-ups; with three looked at after
// each round, half of it each (the two columns held together); for a record
// of an earlier strovane-rounds, the part one of its looks could spend.
TEST(CompareReach, TheNotesTellTheLevelEachColumnWasHeldTo) {
    struct holding_case {
        const char* what;
        std::vector<std::string> labels;
        compare::test_holding holding;
        std::vector<std::string> told;
    };
    compare::test_holding looked;
    looked.looks.most_rounds = 30;
    compare::test_holding earlier;
    earlier.error = compare::noise_level / 12.0;
    const holding_case cases[] = {
        {"two set-ups, looked at",
         {"a", "b"},
         looked,
         {"Holm's step-down from 0.05 over", "the overall row is one test, at 0.05."}},
        {"three set-ups, looked at",
         {"a", "b", "c"},
         looked,
         {"Holm's step-down from 0.025 over", "and over the 2 columns set against the first (0.05 in all)."}},
        {"an earlier record's",
         {"a", "b"},
         earlier,
         {"Holm's step-down from 0.0042 over", "held to 0.0042, the part of 0.05 one of its looks could spend."}},
    };
    for (const holding_case& example : cases) {
        SCOPED_TRACE(example.what);
        std::vector<std::pair<std::string, compare::run_results>> runs = alike_runs(example.labels, 8);
        for (std::size_t at = 0; at < runs.size(); ++at) {
            runs[at].second.round = static_cast<int>(at / example.labels.size()) + 1;
        }
        const std::string text =
            compare::text_table(compare::make_table(compare::columns_of(runs), 1.10, example.holding));
        for (const std::string& told : example.told) {
            EXPECT_TRUE(test_support::contains(text, told)) << told << "\n" << text;
        }
    }
}

// Rounds looked at as they ran, up to 30: a figure whose rounds spread so
// far that x1.10 would need hundreds of rounds is told it needs more than
// the rounds allowed, never a count no run will reach.
TEST(CompareReach, RoundsPastThoseAllowedAreNeverAskedFor) {
    std::vector<std::pair<std::string, compare::run_results>> runs;
    const int noisy = static_cast<int>(compare::figure_of(layout::measure::bulk_write, compare::aggregate::single));
    for (int round = 1; round <= 12; ++round) {
        for (const char* label : {"a", "b"}) {
            compare::run_results run;
            run.round = round;
            run.file = std::string(label) + std::to_string(round) + ".txt";
            const double side = label[0] == 'a' ? 0.0 : 1.0;
            for (int index = 0; index < compare::figure_count; ++index) {
                // Each figure's own spread: about ±4 %, one ±7 %, one ±60 %.
                const double wave = std::sin(1.3 * round + 0.7 * index + 2.1 * side);
                const double spread = index == noisy ? 0.6 : index == 0 ? 0.07 : 0.04;
                run.figures[static_cast<std::size_t>(index)] = 1000.0 * std::exp(spread * wave);
            }
            runs.emplace_back(label, run);
        }
    }
    compare::test_holding looked;
    looked.looks.most_rounds = 30;
    const compare::comparison_table table = compare::make_table(compare::columns_of(runs), 1.10, looked);
    const compare::table_cell& wide = table.cell(compare::figure_at(noisy), 1);
    ASSERT_FALSE(compare::answered(wide.mark));
    ASSERT_TRUE(!wide.runs_needed || *wide.runs_needed > 30) << *wide.runs_needed;
    EXPECT_EQ(compare::runs_needed_text(wide), "more than the 30 rounds allowed");
    const std::string text = compare::text_table(table);
    EXPECT_TRUE(test_support::contains(text, "more than the 30 rounds allowed")) << text;
    // No count past the rounds allowed under any figure.
    int lines = 0;
    for (std::size_t at = text.find("  x1.10 needs"); at != std::string::npos;
         at = text.find("  x1.10 needs", at + 1)) {
        const std::string line = text.substr(at, text.find('\n', at) - at);
        ++lines;
        const std::regex count("(\\d+) rounds");
        for (auto found = std::sregex_iterator(line.begin(), line.end(), count); found != std::sregex_iterator();
             ++found) {
            EXPECT_LE(std::stoi((*found)[1]), 30) << line;
        }
    }
    EXPECT_EQ(lines, 2) << text;
}

// A run cut short lacks the later figures: the column's heading gives the
// fewest runs a median there is of as well as the most, as its cells' own
// counts do, never a count that no cell below it has.
TEST(CompareReach, AHeadingCountsTheRunsItsCellsHave) {
    std::vector<std::pair<std::string, compare::run_results>> runs = alike_runs({"a", "b"}, 4);
    for (auto& [label, run] : runs) {
        if (label == "b" && run.file == "b3.txt") {
            for (std::size_t index = 3; index < run.figures.size(); ++index) {
                run.figures[index].reset();
            }
        }
    }
    const std::string text = compare::text_table(compare::make_table(compare::columns_of(runs)));
    EXPECT_NE(text.find("a (median of 4)"), std::string::npos) << text;
    EXPECT_NE(text.find("b (median of 3 to 4)"), std::string::npos) << text;
    EXPECT_NE(text.find("n=4+3"), std::string::npos) << text;
}

TEST(CompareReach, ADifferenceAskedForTellsTheRunsItNeeds) {
    const compare::comparison_table table =
        compare::make_table(compare::columns_of(alike_runs({"a", "b", "c"}, 10)), 1.05);
    const std::string text = compare::text_table(table);
    for (std::size_t c = 1; c < 3; ++c) {
        const compare::table_cell& overall = table.summaries[c].overall;
        ASSERT_TRUE(overall.runs_needed.has_value());
        // More runs than these for a smaller difference than these show.
        EXPECT_GT(*overall.runs_needed, 10);
        EXPECT_TRUE(test_support::contains(text, table.columns[c].label + ": to show x1.05 overall 80 % of the time: " +
                                                     std::to_string(*overall.runs_needed) + " runs a label"))
            << text;
    }
    const auto improvements = static_cast<std::size_t>(compare::figures_of_kind(compare::aggregate::improvement));
    const std::size_t rates = static_cast<std::size_t>(compare::figure_count) - improvements;
    EXPECT_EQ(count_of(text, "  x1.05 needs"), rates);
    // A difference finer than two decimals is named as asked: x1.001 is no
    // x1.00.
    const std::string finer =
        compare::text_table(compare::make_table(compare::columns_of(alike_runs({"a", "b"}, 10)), 1.001));
    EXPECT_EQ(count_of(finer, "  x1.001 needs"), rates) << finer;
    EXPECT_TRUE(test_support::contains(finer, "o show x1.001 overall")) << finer;
    const std::string json = compare::json_export(table);
    EXPECT_TRUE(test_support::contains(json, "\"smallest_asked\": 1.05")) << json;
    EXPECT_EQ(count_of(json, "\"runs_needed\": null"),
              static_cast<std::size_t>(compare::figure_count) + 2 * improvements)
        << "the first column's and the improvements'";
}

// Words that fit the answer. Under an answer reached (the same within x1.10
// overall, round by round), no note reads as a doubt of it: no "only
// differences beyond", no rounds "to show" it, no "not that the set-ups are
// the same". From one run a label, no plan: a spread needs runs. A cell
// too few runs could tell says so, and never "no difference".
TEST(CompareReach, WordsFitTheAnswer) {
    std::vector<std::pair<std::string, compare::run_results>> rounds;
    for (int round = 1; round <= 8; ++round) {
        for (const char* label : {"a", "b"}) {
            compare::run_results run;
            run.threads = 2;
            run.round = round;
            run.file = std::string(label) + std::to_string(round) + ".txt";
            const double wobble = 1.0 + 0.004 * std::sin(2.3 * round + (label[0] == 'b' ? 1.0 : 0.0));
            for (std::optional<double>& figure : run.figures) {
                figure = 1000.0 * wobble;
            }
            rounds.emplace_back(label, run);
        }
    }
    const compare::comparison_table same = compare::make_table(compare::columns_of(rounds), 1.10);
    ASSERT_EQ(same.summaries[1].overall.mark, compare::verdict::same_within);
    const std::string notes = compare::text_table(same);
    for (const char* doubt :
         {"only differences beyond", "overall 80 % of the time", "not that the set-ups are the same"}) {
        EXPECT_EQ(notes.find(doubt), std::string::npos) << doubt << "\n" << notes;
    }

    const compare::comparison_table one_each =
        compare::make_table(compare::columns_of(alike_runs({"a", "b"}, 1)), 1.10);
    const compare::table_cell& overall = one_each.summaries[1].overall;
    EXPECT_FALSE(overall.plannable);
    EXPECT_FALSE(overall.runs_needed.has_value());
    EXPECT_EQ(compare::runs_needed_text(overall), "more runs to plan from (4 runs a label at the least)");
    const std::string table = compare::text_table(one_each);
    EXPECT_EQ(table.find("To show x1.10 overall"), std::string::npos) << table;

    const compare::table_cell& undecided = one_each.cell(compare::figure_at(0), 1);
    ASSERT_EQ(undecided.mark, compare::verdict::too_few_runs);
    EXPECT_EQ(compare::reach_text(undecided, std::nullopt),
              "too few runs to show any difference at the level of its mark");
    EXPECT_EQ(compare::html_page(one_each).find("show no difference"), std::string::npos);
}

}  // namespace
}  // namespace strovane
