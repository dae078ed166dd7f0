// The order in which runs were made, from their files' time stamps: a trend
// within a column by Kendall's tau, against p-values that no code of ours
// computed: SciPy 1.10.1 (Debian 12's python3-scipy),
//   scipy.stats.kendalltau(range(n), values, method="exact")       no ties
//   scipy.stats.kendalltau(range(n), values, method="asymptotic")  ties, or n > 60
// and whole comparisons whose runs were made in one order or another.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/renderers/table_texts.hpp"
#include "compare/renderers/text_table.hpp"
#include "compare/statistics/run_order.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

using compare::aggregate;
using compare::figure;
using compare::figure_of;
using layout::measure;

TEST(RunOrder, KendallsTrendAsAnIndependentPackageGivesIt) {
    struct trend_case {
        const char* what;
        std::vector<double> values;
        // Kendall's tau is positive where the values rise in the order given and negative where
        // they fall. For the six falling values only 3100 before 3200 rises, 1 of 15 pairs, so tau
        // is (1 - 14) / 15 = -0.867.
        double tau;
        double p_value;
    };
    std::vector<double> noisy;
    for (int index = 0; index < 70; ++index) {
        // The first term jumps about within 0..10 while the second climbs by a third each step.
        // Three steps on, the first often drops by 1 just as the second gains 1, which makes the
        // ties: index 3 gives 10 + 1 and index 6 gives 9 + 2, both 11.
        noisy.push_back((index * 7) % 11 + index / 3.0);
    }
    // Without ties the small p-values can be checked by hand, two-sided over all orders: 5 rising
    // is 2 / 5! = 0.0167, 4 rising 2 / 4! = 0.083, and six values with one swap 2 * (1 + 5) / 6! =
    // 0.0167.
    const trend_case cases[] = {
        {"5 rising", {1, 2, 3, 4, 5}, 1.0, 0.016666666666666666},
        {"4 rising: no order of 4 reaches 0.05", {1, 2, 3, 4}, 1.0, 0.08333333333333333},
        {"6 falling with one swap", {3390, 3100, 3200, 2800, 2500, 2085}, -0.8666666666666666, 0.016666666666666666},
        {"8 without a trend", {5, 1, 7, 3, 8, 2, 6, 4}, 0.07142857142857142, 0.9048611111111111},
        {"10 mostly rising", {1, 3, 2, 4, 6, 5, 7, 9, 8, 10}, 0.8666666666666666, 0.00011518959435626102},
        {"7 rising with ties", {1, 1, 2, 2, 3, 3, 4}, 0.9258200997725515, 0.005113909661480624},
        {"9 tied, no trend", {2, 1, 2, 1, 2, 1, 2, 1, 2}, 0.0, 1.0},
        {"70 rising, noisy, with ties", noisy, 0.7308551580846976, 7.83025472045613e-18},
    };
    for (const trend_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare::trend_test trend = compare::kendall_trend(example.values);
        EXPECT_NEAR(trend.tau, example.tau, 1e-12);
        // The tolerance scales with the expected p: a fixed 1e-12 would let any tiny value pass
        // for the 7.8e-18 of the 70 runs.
        EXPECT_NEAR(trend.p_value, example.p_value, 1e-9 * example.p_value);
    }
}

// A run of a figure's value, made at second `second` of 2026-12-14 08.00.
compare::run_results made_at(int second, double value) {
    compare::run_results run;
    char stamp[32];
    // Minutes carry over from the seconds, so 75 gives 08.01.15; the hour is fixed, so `second`
    // must stay below 3600. Zero-padded fields keep the stamps' text order the same as their time
    // order.
    std::snprintf(stamp, sizeof stamp, "2026.12.14 08.%02d.%02d", second / 60, second % 60);
    run.time_stamp = stamp;
    run.file = "results @ " + run.time_stamp + ".txt";
    // The other figures stay empty, so a trend can be looked for in this one alone, as the falling
    // case's "the one figure checked" expects.
    run.figures[static_cast<int>(figure_of(measure::bulk_write, aggregate::single))] = value;
    return run;
}

TEST(RunOrder, RunsMadeApartOrDriftingAreTold) {
    struct order_case {
        const char* what;
        std::vector<std::pair<std::string, compare::run_results>> runs;
        std::vector<std::string> told;
        std::vector<std::string> not_told;
    };
    // Three runs a column can show no trend, since even a steady rise has p = 2 / 3! = 0.33; only
    // the falling column, with six, reaches p = 12 / 720 = 0.017.
    const order_case cases[] = {
        {"alternated: a, b, a, b, ...",
         {{"a", made_at(0, 100)},
          {"b", made_at(1, 101)},
          {"a", made_at(2, 99)},
          {"b", made_at(3, 100)},
          {"a", made_at(4, 101)},
          {"b", made_at(5, 99)}},
         {},
         {"was made before or after", "run by run", "no time stamp"}},
        {"the first half against the second",
         {{"a", made_at(0, 100)},
          {"a", made_at(1, 101)},
          {"a", made_at(2, 99)},
          {"b", made_at(3, 100)},
          {"b", made_at(4, 101)},
          {"b", made_at(5, 99)}},
         {"Every run of b was made before or after every run of a: if on one machine"},
         {"run by run"}},
        {"a column that falls run by run",
         {{"ssd", made_at(0, 3390)},
          {"ssd", made_at(1, 3100)},
          {"ssd", made_at(2, 3200)},
          {"ssd", made_at(3, 2800)},
          {"ssd", made_at(4, 2500)},
          {"ssd", made_at(5, 2085)}},
         {"ssd: bulk write, one thread fell run by run (3390 MiB/s first, 2085 last, p=0.017): something changed",
          "the one figure checked for a trend here has up to 1 chance in 20"},
         {}},
        {"runs without a time stamp",
         {{"a", compare::run_results{}}, {"b", made_at(1, 5)}, {"b", made_at(2, 6)}},
         {"1 run has no time stamp"},
         {"was made before or after"}},
    };
    for (const order_case& example : cases) {
        SCOPED_TRACE(example.what);
        const std::string text = compare::text_table(compare::make_table(compare::columns_of(example.runs)));
        for (const std::string& told : example.told) {
            EXPECT_TRUE(test_support::contains(text, told)) << told << " not in:\n" << text;
        }
        // An absent phrase proves something only while the table still words it so. Each phrase
        // listed as not told is also part of one that another case expects, so a change of wording
        // fails there first; keep the two in step.
        for (const std::string& not_told : example.not_told) {
            EXPECT_FALSE(test_support::contains(text, not_told)) << not_told << " in:\n" << text;
        }
    }
}

}  // namespace
}  // namespace strovane
