#include "compare/reading/figures.hpp"

#include <array>

namespace strovane::compare {
namespace {

const char* unit_of(layout::quantity carries) {
    switch (carries) {
        case layout::quantity::files_per_second:
            return "files/s";
        case layout::quantity::millions_per_second:
            return "M accesses/s";
        case layout::quantity::mebibytes_per_second:
            return "MiB/s";
        case layout::quantity::times:
            return "times";
        case layout::quantity::none:
        case layout::quantity::threads:
        case layout::quantity::seconds:
            return "";
    }
    return "";
}

// Indexed by the value of aggregate, so the order must match the enum: team is 1, "team total".
constexpr const char* aggregate_names[aggregate_count] = {"one thread", "team total", "improvement"};

figure_info info_made(figure which) {
    const layout::measure_layout& measure = layout::layout_of(measure_of(which));
    const aggregate kind = aggregate_of(which);
    const std::optional<layout::line> read_from =
        kind == aggregate::single ? measure.compared_single : measure.compared_total;
    return {std::string(measure.name) + ", " + aggregate_names[static_cast<int>(kind)],
            unit_of(kind == aggregate::improvement ? layout::quantity::times
                    : read_from                    ? layout::form_of(*read_from).carries
                                                   : layout::quantity::none),
            kind == aggregate::improvement};
}

}  // namespace

const figure_info& info_of(figure which) {
    static const std::array<figure_info, figure_count> infos = [] {
        std::array<figure_info, figure_count> made;
        for (int index = 0; index < figure_count; ++index) {
            made[index] = info_made(figure_at(index));
        }
        return made;
    }();
    return infos[static_cast<int>(which)];
}

}  // namespace strovane::compare
