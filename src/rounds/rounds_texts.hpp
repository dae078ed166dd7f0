#pragma once

#include <optional>
#include <string>

namespace strovane::rounds {

// Times and ratios as a command line types them and as the rounds tell them.

// A name or path as the rounds show it on standard error: escaped for a
// terminal, no longer than `shown_name_bytes`.
std::string shown(const std::string& text);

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

}  // namespace strovane::rounds
