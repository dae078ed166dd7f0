#include "rounds/rounds_plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "compare/model/comparison.hpp"
#include "compare/reading/column.hpp"
#include "compare/renderers/number_format.hpp"
#include "compare/statistics/detectable_difference.hpp"
#include "compare/statistics/mann_whitney.hpp"
#include "platform/terminal.hpp"

namespace strovane::rounds {
namespace {

// A plan needs a spread to go by: a pilot's label with fewer scored runs
// than this has none worth the name.
constexpr int fewest_runs_to_plan = 3;

// Appended: GCC 12 warns falsely (-Wrestrict) on a literal put before a
// temporary string.
}  // namespace

std::string ratio_shown(double ratio) { return std::string("x").append(compare::ratio_text(ratio)); }

namespace {}  // namespace

std::string duration_text(double seconds) {
    const long long whole = std::llround(std::max(0.0, seconds));
    if (whole < 60) {
        return std::to_string(whole) + " s";
    }
    if (whole < 3600) {
        return std::to_string((whole + 30) / 60) + " min";
    }
    const long long minutes = (whole + 30) / 60;
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

std::optional<double> duration_argument(const std::string& text) {
    if (text.empty() || text.size() > 24) {
        return std::nullopt;
    }
    double seconds = 0.0;
    std::size_t at = 0;
    // Each unit once, the larger first ("1h30m"): "1h1h" or "30m1h" is a
    // slip, not a time.
    const std::string units = "hms";
    std::size_t next_unit = 0;
    while (at < text.size()) {
        const std::size_t number_end = text.find_first_not_of("0123456789.", at);
        if (number_end == at || number_end == std::string::npos) {
            return std::nullopt;
        }
        const std::string number = text.substr(at, number_end - at);
        if (number.find('.') != number.rfind('.') || number == ".") {
            return std::nullopt;
        }
        const std::size_t unit = units.find(text[number_end], next_unit);
        if (unit == std::string::npos) {
            return std::nullopt;
        }
        next_unit = unit + 1;
        const double scale = unit == 0 ? 3600.0 : unit == 1 ? 60.0 : 1.0;
        seconds += std::strtod(number.c_str(), nullptr) * scale;
        at = number_end + 1;
    }
    if (!(seconds >= shortest_budget) || seconds > longest_budget) {
        return std::nullopt;
    }
    return seconds;
}

rounds_plan plan_rounds(const std::vector<compare::column>& columns, std::size_t reference, double smallest,
                        std::optional<double> budget_seconds, double seconds_so_far, int rounds_so_far) {
    rounds_plan plan{rounds_so_far, ""};
    const compare::scored_rates scored = compare::rates_of_every_label(columns);
    std::vector<std::vector<double>> scores;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        scores.push_back(compare::scores_of(columns[index], scored));
        if (static_cast<int>(scores.back().size()) < fewest_runs_to_plan) {
            plan.told = "the runs so far are too few to plan from (" +
                        terminal_safe(columns[index].label, shown_name_bytes) + " has " +
                        std::to_string(scores.back().size()) + " with every rate); the rounds run are compared";
            return plan;
        }
    }
    const double pace = seconds_so_far / std::max(1, rounds_so_far);
    // The rounds each other set-up needs against the reference; the most.
    std::optional<int> needed = 0;
    for (std::size_t index = 0; index < columns.size() && needed; ++index) {
        if (index == reference) {
            continue;
        }
        const std::optional<int> runs =
            compare::runs_needed(scores[reference], scores[index], smallest, compare::noise_level);
        needed = runs && *runs <= most_rounds ? std::optional<int>(std::max(*needed, *runs)) : std::nullopt;
    }
    const std::string wanted = "to tell " + ratio_shown(smallest) + " overall: ";
    if (needed) {
        plan.rounds = std::max(*needed, rounds_so_far);
        plan.told = wanted + "about " + std::to_string(*needed) + (*needed == 1 ? " round, " : " rounds, ") +
                    duration_text(pace * *needed) + " at this pace";
    } else {
        plan.told = wanted + "more than " + std::to_string(most_rounds) + " rounds at this spread";
    }
    if (budget_seconds) {
        const int allowed = std::clamp(static_cast<int>(std::floor(*budget_seconds / std::max(pace, 1e-9))),
                                       rounds_so_far, most_rounds);
        if (!needed || *needed > allowed) {
            plan.rounds = allowed;
            // What the allowed rounds can show: the least of the set-ups' reach.
            std::optional<double> shows = 1.0;
            for (std::size_t index = 0; index < columns.size() && shows; ++index) {
                if (index == reference) {
                    continue;
                }
                const std::optional<double> ratio =
                    compare::detectable_ratio(scores[reference], scores[index], allowed, allowed, compare::noise_level);
                shows = ratio ? std::optional<double>(std::max(*shows, *ratio)) : std::nullopt;
            }
            plan.told += "; " + duration_text(*budget_seconds) + " allow " + std::to_string(allowed) +
                         (allowed == 1 ? " round" : " rounds") +
                         (shows ? ", which tell differences from about " + ratio_shown(*shows)
                                : std::string(", too few to tell a difference"));
        }
    } else if (!needed) {
        plan.told += "; the rounds run are compared (--budget runs as many as a time allows)";
    }
    return plan;
}

}  // namespace strovane::rounds
