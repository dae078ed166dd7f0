#include "rounds/rounds_texts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "compare/renderers/number_format.hpp"
#include "platform/terminal.hpp"

namespace strovane::rounds {

std::string shown(const std::string& text) { return terminal_safe(text, shown_name_bytes); }

std::string ratio_shown(double ratio) { return std::string("x").append(compare::asked_ratio_text(ratio)); }

std::string duration_text(double seconds) {
    if (seconds < 0.5) {
        return "under 1 s";
    }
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
        const double value = std::strtod(number.c_str(), nullptr);
        // After a larger unit, minutes and seconds are those below the next
        // unit: "1h60m" is a slip for 2h, not a time of its own.
        if (next_unit > 0 && !(value < 60.0)) {
            return std::nullopt;
        }
        next_unit = unit + 1;
        const double scale = unit == 0 ? 3600.0 : unit == 1 ? 60.0 : 1.0;
        seconds += value * scale;
        at = number_end + 1;
    }
    if (!(seconds >= shortest_budget) || seconds > longest_budget) {
        return std::nullopt;
    }
    return seconds;
}

}  // namespace strovane::rounds
