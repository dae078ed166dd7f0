#pragma once

#include <string>

#include "layout/report_layout.hpp"

namespace strovane::compare {

// What a comparison sets side by side of each measure of the report's
// layout: its figure on one thread, the team's total and the improvement.
enum class aggregate { single, team, improvement };
inline constexpr int aggregate_count = 3;

// A figure of a run, numbered measure by measure in the layout's order and,
// within a measure, in the order of `aggregate`: a measure added to the
// layout brings its figures to every output.
enum class figure : int {};
inline constexpr int figure_count = layout::measure_count * aggregate_count;

constexpr figure figure_of(layout::measure which, aggregate kind) {
    return static_cast<figure>(static_cast<int>(which) * aggregate_count + static_cast<int>(kind));
}
constexpr layout::measure measure_of(figure which) {
    return static_cast<layout::measure>(static_cast<int>(which) / aggregate_count);
}
constexpr aggregate aggregate_of(figure which) {
    return static_cast<aggregate>(static_cast<int>(which) % aggregate_count);
}
constexpr figure figure_at(int index) { return static_cast<figure>(index); }

// A figure's name and unit as every output shows them: the measure's name
// and the aggregate's, the unit from the quantity of the line it is read
// from. The bulk figures are in MiB/s: the results file's "MB/sec." is the
// rate divided by 1048576.
struct figure_info {
    std::string name;
    const char* unit;
    bool improvement;
};
const figure_info& info_of(figure which);

}  // namespace strovane::compare
