#pragma once

#include <array>
#include <cstdlib>
#include <string>

#include "layout/report_layout.hpp"

namespace strovane::compare {

// What a comparison sets side by side of each measure of the report's
// layout: its figure on one thread, the team's total and the improvement,
// each where the measure has it (the improvement where it has both).
enum class aggregate { single, team, improvement };
inline constexpr int aggregate_count = 3;

constexpr bool has_aggregate(const layout::measure_layout& measure, aggregate kind) {
    switch (kind) {
        case aggregate::single:
            return layout::on_one_thread(measure);
        case aggregate::team:
            return layout::in_team(measure);
        case aggregate::improvement:
            return layout::on_one_thread(measure) && layout::in_team(measure);
    }
    return false;
}

// The figures of a run, listed from the layout: measure by measure in its
// order and, within a measure, in the order of `aggregate`. A measure added
// to the layout brings its figures to every output.
struct figure_kind {
    layout::measure measure;
    aggregate kind;
};

constexpr int count_figures() {
    int count = 0;
    for (const layout::measure_layout& measure : layout::measure_layouts) {
        for (int kind = 0; kind < aggregate_count; ++kind) {
            count += has_aggregate(measure, static_cast<aggregate>(kind)) ? 1 : 0;
        }
    }
    return count;
}
inline constexpr int figure_count = count_figures();

inline constexpr std::array<figure_kind, figure_count> figure_kinds = [] {
    std::array<figure_kind, figure_count> kinds{};
    int at = 0;
    for (const layout::measure_layout& measure : layout::measure_layouts) {
        for (int kind = 0; kind < aggregate_count; ++kind) {
            if (has_aggregate(measure, static_cast<aggregate>(kind))) {
                kinds[static_cast<std::size_t>(at++)] = {measure.which, static_cast<aggregate>(kind)};
            }
        }
    }
    return kinds;
}();

// A figure of a run: its place in `figure_kinds`.
enum class figure : int {};

constexpr figure figure_at(int index) { return static_cast<figure>(index); }
constexpr layout::measure measure_of(figure which) { return figure_kinds[static_cast<std::size_t>(which)].measure; }
constexpr aggregate aggregate_of(figure which) { return figure_kinds[static_cast<std::size_t>(which)].kind; }

// The figure of a measure's aggregate; one the measure lacks stops the
// build where it is asked for at compile time and the program where not.
constexpr figure figure_of(layout::measure which, aggregate kind) {
    for (int index = 0; index < figure_count; ++index) {
        if (figure_kinds[static_cast<std::size_t>(index)].measure == which &&
            figure_kinds[static_cast<std::size_t>(index)].kind == kind) {
            return figure_at(index);
        }
    }
    std::abort();  // a figure the measure does not have
}
// Whether a measure has an aggregate at all.
constexpr bool has_figure(layout::measure which, aggregate kind) {
    return has_aggregate(layout::layout_of(which), kind);
}

// How many figures of each kind: the rates (one thread and team totals)
// and the improvements.
constexpr int figures_of_kind(aggregate kind) {
    int count = 0;
    for (const figure_kind& each : figure_kinds) {
        count += each.kind == kind ? 1 : 0;
    }
    return count;
}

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
