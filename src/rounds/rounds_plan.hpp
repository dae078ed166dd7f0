#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "compare/reading/column.hpp"

#include "rounds/rounds_arguments.hpp"

namespace strovane::rounds {

// The rounds a plan is made from: enough to see each set-up's spread.
inline constexpr int pilot_rounds = 5;

// "1 h 50 min", "45 min", "40 s".
std::string duration_text(double seconds);

// A ratio as the plan says it: "x1.10".
std::string ratio_shown(double ratio);

// A time as a command line gives it: "45m", "2h", "90s", "1h30m", each of
// h, m and s at most once and in that order; its seconds, from
// `shortest_budget` to `longest_budget`, or none.
inline constexpr double shortest_budget = 1.0;
inline constexpr double longest_budget = 1000.0 * 3600.0;
std::optional<double> duration_argument(const std::string& text);

// How many rounds to run in all, and the plan as told.
struct rounds_plan {
    int rounds = 0;
    std::string told;
};

// From the runs so far (`columns`: each set-up's column, as read when its run
// was taken, in the set-ups' order), how many
// rounds in all the rank test of the overall score needs to show a
// difference of `smallest` between the reference set-up and each other one
// with the wanted chance, at this pace (`seconds_so_far` over
// `rounds_so_far`); capped by `budget_seconds` where given, and then what
// the capped rounds can show. Never fewer than `rounds_so_far`.
rounds_plan plan_rounds(const std::vector<compare::column>& columns, std::size_t reference, double smallest,
                        std::optional<double> budget_seconds, double seconds_so_far, int rounds_so_far);

}  // namespace strovane::rounds
