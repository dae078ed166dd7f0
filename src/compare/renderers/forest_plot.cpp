#include "compare/renderers/forest_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "compare/reading/figures.hpp"
#include "compare/renderers/html_text.hpp"
#include "compare/renderers/number_format.hpp"
#include "compare/renderers/table_texts.hpp"

namespace strovane::compare {
namespace {

// The chart's frame, in the page's units.
constexpr double width = 880.0;
constexpr double names_right = 200.0;  // where the figures' names end
constexpr double plot_left = 210.0;
constexpr double plot_right = 560.0;
constexpr double row_height = 22.0;
constexpr double top = 40.0;

std::string at(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// How a figure's interval is drawn, by what it came to.
const char* drawn_as(verdict mark) {
    switch (mark) {
        case verdict::beyond_noise:
        case verdict::beyond_noise_no_direction:
            return "beyond";
        case verdict::same_within:
            return "same";
        case verdict::within_noise:
            return "within";
        case verdict::too_few_runs:
        case verdict::too_few_for_figures:
        case verdict::reference:
        case verdict::not_tested:
        case verdict::none:
            break;
    }
    return "undecided";
}

}  // namespace

std::string forest_plot_svg(const comparison_table& table, std::size_t index) {
    std::vector<figure> shown;
    double low = table.smallest ? 1.0 / *table.smallest : 1.0;
    double high = table.smallest ? *table.smallest : 1.0;
    for (int row = 0; row < figure_count; ++row) {
        const figure which = figure_at(row);
        const table_cell& cell = table.cell(which, index);
        if (info_of(which).improvement || !cell.estimate || !(cell.estimate->low > 0.0) ||
            !std::isfinite(cell.estimate->high)) {
            continue;
        }
        shown.push_back(which);
        low = std::min(low, cell.estimate->low);
        high = std::max(high, cell.estimate->high);
    }
    if (shown.empty()) {
        return "";
    }
    // A little room either side; a thousandfold either way at most.
    const double from = std::log(std::max(low / 1.05, 1e-3));
    const double to = std::log(std::min(high * 1.05, 1e3));
    const auto x_of = [&](double ratio) {
        const double place = (std::log(ratio) - from) / (to - from);
        return plot_left + std::clamp(place, 0.0, 1.0) * (plot_right - plot_left);
    };
    const double bottom = top + row_height * static_cast<double>(shown.size());
    const std::string title = table.columns[index].label + " against " + table.columns.front().label +
                              ": each rate's ratio and the interval its mark was decided on";
    std::string svg = "<svg class=\"chart forest\" viewBox=\"0 0 " + at(width) + " " + at(bottom + 34.0) +
                      "\" role=\"img\" aria-label=\"" + html_escaped(title) + "\">\n<text x=\"0\" y=\"18\" " +
                      "class=\"title\">" + html_escaped(title) + "</text>\n";
    if (table.smallest) {
        const double band_left = x_of(1.0 / *table.smallest);
        svg += "<rect class=\"band\" x=\"" + at(band_left) + "\" y=\"" + at(top - 6.0) + "\" width=\"" +
               at(x_of(*table.smallest) - band_left) + "\" height=\"" + at(bottom - top + 6.0) + "\"/>\n";
        for (const double edge : {1.0 / *table.smallest, *table.smallest}) {
            svg += "<text x=\"" + at(x_of(edge)) + "\" y=\"" + at(bottom + 28.0) + "\" class=\"group\">x" +
                   html_escaped(asked_ratio_text(edge)) + "</text>\n";
        }
    }
    svg += "<line class=\"axis\" x1=\"" + at(x_of(1.0)) + "\" x2=\"" + at(x_of(1.0)) + "\" y1=\"" + at(top - 6.0) +
           "\" y2=\"" + at(bottom) + "\"/>\n<text x=\"" + at(x_of(1.0)) + "\" y=\"" + at(bottom + 14.0) +
           "\" class=\"group\">x1</text>\n";
    double y = top;
    for (const figure which : shown) {
        const table_cell& cell = table.cell(which, index);
        const ratio_estimate& estimate = *cell.estimate;
        const std::string middle = at(y + row_height / 2.0);
        const std::string look = drawn_as(cell.mark);
        svg += "<g data-mark=\"" + look + "\" data-figure=\"" + html_escaped(info_of(which).name) + "\">";
        svg += "<text x=\"" + at(names_right) + "\" y=\"" + middle + "\" class=\"tick\">" +
               html_escaped(info_of(which).name) + "</text>";
        svg += "<line class=\"interval " + look + "\" x1=\"" + at(x_of(estimate.low)) + "\" x2=\"" +
               at(x_of(estimate.high)) + "\" y1=\"" + middle + "\" y2=\"" + middle + "\"/>";
        svg += "<circle class=\"estimate " + look + "\" cx=\"" + at(x_of(estimate.estimate)) + "\" cy=\"" + middle +
               "\" r=\"4\"/>";
        svg += "<text x=\"" + at(plot_right + 10.0) + "\" y=\"" + middle + "\" class=\"said\">" +
               html_escaped(mark_prefix(cell.mark) + cell_estimate_text(cell)) + "</text></g>\n";
        y += row_height;
    }
    return svg + "</svg>\n";
}

}  // namespace strovane::compare
