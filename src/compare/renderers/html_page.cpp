#include "compare/renderers/html_page.hpp"

#include "compare/reading/utf8_text.hpp"
#include "compare/renderers/figure_answers.hpp"
#include "compare/renderers/forest_plot.hpp"
#include "compare/renderers/html_text.hpp"
#include "compare/renderers/runs_listed.hpp"
#include "compare/renderers/table_texts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace strovane::compare {
namespace {

// Colours that stay apart for the common kinds of colour blindness and in
// grey print.
const char* const palette[] = {"#0072b2", "#e69f00", "#009e73", "#cc79a7", "#56b4e9", "#d55e00", "#f0e442", "#000000"};
// The same colours at a third of their strength over white: the bars whose
// difference from the first column the runs cannot tell from noise.
const char* const faded_palette[] = {"#aacce0", "#f6dcaa", "#aaded0", "#efd6e4",
                                     "#cce8f8", "#f3caaa", "#faf6c2", "#aaaaaa"};

// The colour of the column at `index`: the palette's first, then hues a
// golden angle apart, in two strengths, so that any number of labels keep
// colours of their own; at a third of their strength where `faded`.
std::string colour_of(std::size_t index, bool faded) {
    if (index < std::size(palette)) {
        return faded ? faded_palette[index] : palette[index];
    }
    const double hue = std::fmod(static_cast<double>(index) * 137.508, 360.0);
    const int lightness = faded ? 85 : (index % 2 == 0 ? 38 : 52);
    char colour[48];
    std::snprintf(colour, sizeof colour, "hsl(%.1f, 70%%, %d%%)", hue, lightness);
    return colour;
}

// How a bar is drawn, by its mark: each mark its own way, so that a page
// printed in grey still tells them apart.
enum class bar_look { plain, beyond, same, within, undecided };

bar_look look_of(verdict mark) {
    switch (mark) {
        case verdict::beyond_noise:
        case verdict::beyond_noise_no_direction:
            return bar_look::beyond;
        case verdict::same_within:
            return bar_look::same;
        case verdict::within_noise:
            return bar_look::within;
        case verdict::too_few_runs:
        case verdict::too_few_for_figures:
            return bar_look::undecided;
        case verdict::reference:
        case verdict::not_tested:
        case verdict::none:
            return bar_look::plain;
    }
    return bar_look::plain;
}

// Faded: nothing told of the bar against the first column's, either way.
bool faded(verdict mark) {
    const bar_look look = look_of(mark);
    return look == bar_look::within || look == bar_look::undecided;
}

// The fill and outline of a bar, or of a legend's swatch (`kind` "swatch"),
// of column `colour`.
std::string bar_paint(std::size_t colour, bar_look look, const char* kind = "bar") {
    const std::string full = "fill=\"" + colour_of(colour, false) + "\" class=\"" + kind;
    switch (look) {
        case bar_look::beyond:
            return full + " beyond\"";
        case bar_look::same:
            return full + " same\"";
        case bar_look::within:
            return "fill=\"" + colour_of(colour, true) + "\" stroke=\"" + colour_of(colour, false) +
                   "\" stroke-dasharray=\"4 2\" class=\"" + kind + " faded\"";
        case bar_look::undecided:
            return "fill=\"" + colour_of(colour, true) + "\" class=\"" + kind + " undecided\"";
        case bar_look::plain:
            break;
    }
    return full + "\"";
}

std::string coordinate(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A round step for about five grid lines up to `top`.
double grid_step(double top) {
    if (!(top > 0.0) || !std::isfinite(top)) {
        return 1.0;
    }
    const double rough = top / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (rough <= factor * magnitude) {
            return factor * magnitude;
        }
    }
    return 10.0 * magnitude;
}

struct bar_chart {
    const char* title;
    const char* unit;
    std::vector<figure> figures;
};

// A legend entry: its swatch's colour index and look, text and place.
struct legend_entry {
    std::size_t colour;
    std::string text;
    double x;
    int row;
    bar_look look = bar_look::plain;
};

// The longest label a legend shows whole; a longer one is cut at a
// character's start and ends in "...".
constexpr std::size_t longest_legend_label = 60;

// Entries side by side while they fit between `left` and `right_edge`, then
// on a new row: however long the labels, no two overlap.
// The legend's last entries: what each mark a chart's bars carry means.
struct mark_legend {
    bar_look look;
    const char* text;
};

std::vector<legend_entry> legend_layout(const std::vector<column>& columns, const std::vector<bar_look>& looks,
                                        std::optional<double> smallest, double left, double right_edge) {
    std::vector<legend_entry> entries;
    double x = left;
    int row = 0;
    const auto place = [&](legend_entry entry) {
        const double entry_width = 28 + 6.5 * static_cast<double>(entry.text.size());
        if (x > left && x + entry_width > right_edge) {
            x = left;
            ++row;
        }
        entry.x = x;
        entry.row = row;
        entries.push_back(entry);
        x += entry_width;
    };
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::string text = columns[c].label;
        if (text.size() > longest_legend_label) {
            text = whole_characters(text, longest_legend_label) + "...";
        }
        if (const std::size_t runs = runs_with_figures(columns[c]); runs > 1) {
            text += " (" + std::to_string(runs) + " runs: median, min-max)";
        }
        place({c, text, 0, 0});
    }
    // On a row of their own: they read as notes, not as more labels.
    x = right_edge;
    const std::string same =
        smallest ? "=: the same within x" + asked_ratio_text(*smallest) : std::string("=: the same");
    const std::pair<bar_look, std::string> marks[] = {
        {bar_look::beyond, "outlined: beyond the noise"},
        {bar_look::same, same},
        {bar_look::within, "~: within the noise of the first column"},
        {bar_look::undecided, "?: too few runs to tell"},
    };
    for (const auto& [look, text] : marks) {
        if (std::find(looks.begin(), looks.end(), look) != looks.end()) {
            place({0, text, 0, 0, look});
        }
    }
    return entries;
}

// Where a chart's parts go, in the picture's own units.
struct chart_frame {
    static constexpr double width = 760;
    static constexpr double plot_area_height = 330;
    static constexpr double left = 80;
    static constexpr double right = 20;
    static constexpr double top = 40;
    static constexpr double bottom = 70;
    static constexpr double legend_row_height = 18;
    static constexpr double plot_width = width - left - right;
    static constexpr double plot_height = plot_area_height - top - bottom;
    static constexpr double baseline = top + plot_height;
};

// The value axis: round steps from 0 up to the highest figure shown.
struct chart_scale {
    double step = 1.0;
    double top = 1.0;
    int grid_lines = 1;

    double y_of(double value) const {
        return chart_frame::top + chart_frame::plot_height * (1.0 - std::clamp(value / top, 0.0, 1.0));
    }
};

chart_scale scale_of(const comparison_table& table, const bar_chart& shown) {
    double highest = 0.0;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        for (const figure which : shown.figures) {
            const summary& cell = table.cell(which, c).figures;
            if (cell.median && std::isfinite(cell.maximum)) {
                highest = std::max(highest, cell.maximum);
            }
        }
    }
    chart_scale scale;
    scale.step = grid_step(highest);
    scale.top = std::max(scale.step, std::ceil(highest / scale.step) * scale.step);
    // Figures near the limits of a double (1e308, 4e-324) make no round
    // step: the scale is then the highest figure in five steps.
    if (!std::isfinite(scale.top) || !(scale.step > 0.0) || !std::isfinite(scale.step)) {
        scale.top = highest > 0.0 && std::isfinite(highest) ? highest : 1.0;
        scale.step = scale.top / 5.0;
    }
    scale.grid_lines = std::clamp(static_cast<int>(std::lround(scale.top / scale.step)), 1, 10);
    return scale;
}

// The title, the grid with its figures and the unit along the axis.
std::string axis_svg(const chart_scale& scale, const bar_chart& shown) {
    using frame = chart_frame;
    std::string svg = "<text x=\"" + coordinate(frame::left) + "\" y=\"22\" class=\"title\">" +
                      html_escaped(shown.title) + " (" + html_escaped(shown.unit) + ")</text>\n";
    for (int line = 0; line <= scale.grid_lines; ++line) {
        const double value = scale.step * line;
        const std::string y = coordinate(scale.y_of(value));
        svg += "<line x1=\"" + coordinate(frame::left) + "\" x2=\"" + coordinate(frame::width - frame::right) +
               "\" y1=\"" + y + "\" y2=\"" + y + "\" class=\"grid\"/>\n";
        svg += "<text x=\"" + coordinate(frame::left - 6) + "\" y=\"" + y + "\" class=\"tick\">" +
               html_escaped(figure_text(value)) + "</text>\n";
    }
    const std::string middle = coordinate(frame::top + frame::plot_height / 2);
    svg += "<text x=\"16\" y=\"" + middle + "\" class=\"unit\" transform=\"rotate(-90 16 " + middle + ")\">" +
           html_escaped(shown.unit) + "</text>\n";
    return svg;
}

// Most runs of a label drawn as dots: past this many the dots would fill
// the bar and the page would grow with the runs.
constexpr std::size_t most_dots = 100;

// Every run of the figure as a dot across its column's bar, from left to
// right in the order the runs were made (runs without a time stamp last), so
// that spread and drift show at a glance.
std::string run_dots(const chart_scale& scale, const column& shown_column, figure which, double x, double bar_width) {
    std::vector<const run_results*> made;
    for (const run_results& run : shown_column.runs) {
        if (run[which] && std::isfinite(*run[which])) {
            made.push_back(&run);
        }
    }
    if (made.size() < 2 || made.size() > most_dots) {
        return "";
    }
    std::stable_sort(made.begin(), made.end(), [](const run_results* a, const run_results* b) {
        return !a->time_stamp.empty() && (b->time_stamp.empty() || a->time_stamp < b->time_stamp);
    });
    std::string svg;
    for (std::size_t index = 0; index < made.size(); ++index) {
        const double dot_x =
            x + 3 + (bar_width - 6) * (static_cast<double>(index) + 0.5) / static_cast<double>(made.size());
        svg += "<circle class=\"run\" cx=\"" + coordinate(dot_x) + "\" cy=\"" +
               coordinate(scale.y_of(*(*made[index])[which])) + "\" r=\"2\"><title>" +
               html_escaped(made[index]->time_stamp.empty() ? made[index]->file : made[index]->time_stamp) + ": " +
               html_escaped(exact_text(*(*made[index])[which])) + "</title></circle>\n";
    }
    return svg;
}

// About how wide a figure's text is drawn over a bar (10px digits, a bit
// over half as wide as high), less the blank sides of its first and last
// glyphs.
double value_text_width(const std::string& text) { return 5.4 * static_cast<double>(text.size()) - 4; }

// A tooltip of what a compared cell's runs could show; none for the first
// column.
std::string reach_title(const table_cell& cell, std::optional<double> smallest) {
    const std::string reach = reach_text(cell, smallest);
    return reach.empty() ? "" : " title=\"" + html_escaped(reach) + "\"";
}

// One column's bar for one figure at `x`, its figure above it and, for more
// than one run, the whisker from the lowest to the highest; a dash where the
// column has no figure. A bar the runs cannot tell from the first column's
// is faded and dashed, its figure marked.
std::string bar_svg(const chart_scale& scale, const column& shown_column, figure which, const table_cell& shown_cell,
                    std::size_t colour, const char* unit, double x, double bar_width, std::optional<double> smallest) {
    using frame = chart_frame;
    const summary& cell = shown_cell.figures;
    const std::string middle = coordinate(x + bar_width / 2);
    if (!cell.median || !std::isfinite(*cell.median)) {
        return "<text x=\"" + middle + "\" y=\"" + coordinate(frame::baseline - 4) + "\" class=\"missing\">-</text>\n";
    }
    const double y = scale.y_of(*cell.median);
    std::string verdict_title = shown_cell.mark == verdict::reference ? "" : " " + ratio_with_verdict(shown_cell, 1);
    if (const std::string estimate = cell_estimate_text(shown_cell); !estimate.empty()) {
        verdict_title += "; estimated " + estimate;
    }
    const std::string reach = reach_text(shown_cell, smallest);
    if (!reach.empty()) {
        verdict_title.append("; ").append(reach);
    }
    std::string svg = "<rect x=\"" + coordinate(x + 1) + "\" y=\"" + coordinate(y) + "\" width=\"" +
                      coordinate(bar_width - 2) + "\" height=\"" + coordinate(frame::baseline - y) + "\" " +
                      bar_paint(colour, look_of(shown_cell.mark)) + "><title>" + html_escaped(shown_column.label) +
                      ": " + html_escaped(figure_text(*cell.median)) + " " + html_escaped(unit) +
                      html_escaped(verdict_title) + "</title></rect>\n";
    // The figure stands above the bar and above its range's top, never
    // under the whisker.
    const double label_y = (cell.runs > 1 ? std::min(y, scale.y_of(cell.maximum)) : y) - 4;
    // Only where it fits over its bar: beside many others it would overlap
    // theirs (the bar's tooltip and the table still give it).
    const std::string value = mark_prefix(shown_cell.mark) + figure_text(*cell.median);
    if (value_text_width(value) <= bar_width) {
        svg += "<text x=\"" + middle + "\" y=\"" + coordinate(label_y) + "\" class=\"value\">" + html_escaped(value) +
               "</text>\n";
    }
    svg += run_dots(scale, shown_column, which, x, bar_width);
    if (cell.runs > 1) {
        svg += "<line class=\"range\" x1=\"" + middle + "\" x2=\"" + middle + "\" y1=\"" +
               coordinate(scale.y_of(cell.minimum)) + "\" y2=\"" + coordinate(scale.y_of(cell.maximum)) + "\"/>\n";
        for (const double end : {cell.minimum, cell.maximum}) {
            svg += "<line class=\"range\" x1=\"" + coordinate(x + bar_width / 2 - 6) + "\" x2=\"" +
                   coordinate(x + bar_width / 2 + 6) + "\" y1=\"" + coordinate(scale.y_of(end)) + "\" y2=\"" +
                   coordinate(scale.y_of(end)) + "\"/>\n";
        }
    }
    return svg;
}

// A group of bars per figure, one bar per column, each group named below
// it, then the baseline.
std::string bars_svg(const chart_scale& scale, const comparison_table& table, const bar_chart& shown) {
    using frame = chart_frame;
    const std::vector<column>& columns = table.columns;
    std::string svg;
    const double group_width = frame::plot_width / static_cast<double>(shown.figures.size());
    const double bar_width = std::min(48.0, group_width * 0.8 / static_cast<double>(columns.size()));
    for (std::size_t g = 0; g < shown.figures.size(); ++g) {
        const figure which = shown.figures[g];
        const double group_left = frame::left + group_width * static_cast<double>(g);
        const double bars_left = group_left + (group_width - bar_width * static_cast<double>(columns.size())) / 2;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            svg += bar_svg(scale, columns[c], which, table.cell(which, c), c, shown.unit,
                           bars_left + bar_width * static_cast<double>(c), bar_width, table.smallest);
        }
        svg += "<text x=\"" + coordinate(group_left + group_width / 2) + "\" y=\"" + coordinate(frame::baseline + 20) +
               "\" class=\"group\">" + html_escaped(info_of(which).name) + "</text>\n";
    }
    svg += "<line x1=\"" + coordinate(frame::left) + "\" x2=\"" + coordinate(frame::width - frame::right) + "\" y1=\"" +
           coordinate(frame::baseline) + "\" y2=\"" + coordinate(frame::baseline) + "\" class=\"axis\"/>\n";
    return svg;
}

// A swatch and the label of every column.
std::string legend_svg(const std::vector<legend_entry>& legend) {
    using frame = chart_frame;
    std::string svg;
    for (const legend_entry& entry : legend) {
        const double legend_y = frame::plot_area_height - 22 + frame::legend_row_height * entry.row;
        svg += "<rect x=\"" + coordinate(entry.x) + "\" y=\"" + coordinate(legend_y - 10) +
               "\" width=\"12\" height=\"12\" " + bar_paint(entry.colour, entry.look, "swatch") + "/>\n";
        svg += "<text x=\"" + coordinate(entry.x + 16) + "\" y=\"" + coordinate(legend_y) + "\" class=\"legend\">" +
               html_escaped(entry.text) + "</text>\n";
    }
    return svg;
}

std::string chart(const comparison_table& table, const bar_chart& shown) {
    using frame = chart_frame;
    std::vector<bar_look> looks;
    for (const figure which : shown.figures) {
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (table.cell(which, c).figures.median) {
                looks.push_back(look_of(table.cell(which, c).mark));
            }
        }
    }
    const std::vector<legend_entry> legend =
        legend_layout(table.columns, looks, table.smallest, frame::left, frame::width - frame::right);
    const double height = frame::plot_area_height + frame::legend_row_height * (legend.empty() ? 0 : legend.back().row);
    const chart_scale scale = scale_of(table, shown);
    return "<svg class=\"chart\" viewBox=\"0 0 " + coordinate(frame::width) + " " + coordinate(height) +
           "\" role=\"img\" aria-label=\"" + html_escaped(shown.title) + "\">\n" + axis_svg(scale, shown) +
           bars_svg(scale, table, shown) + legend_svg(legend) + "</svg>\n";
}

std::string table(const comparison_table& table) {
    const std::vector<column>& columns = table.columns;
    std::string html = "<table>\n<thead><tr><th>figure</th><th>unit</th>";
    for (const column& c : columns) {
        const std::string note = runs_note(c);
        html += "<th>" + html_escaped(c.label) +
                (note.empty() ? "" : " <span class=\"note\">" + html_escaped(note.substr(1)) + "</span>") + "</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        html +=
            "<tr><td>" + html_escaped(info_of(which).name) + "</td><td>" + html_escaped(info_of(which).unit) + "</td>";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const table_cell& shown = table.cell(which, c);
            const summary& cell = shown.figures;
            const bool beyond = shown.mark == verdict::beyond_noise || shown.mark == verdict::beyond_noise_no_direction;
            html += beyond ? "<td class=\"number beyond\">" : "<td class=\"number\">";
            if (!cell.median) {
                html += "-";
            } else {
                html += html_escaped(figure_text(*cell.median));
                if (cell.runs > 1) {
                    html += " <span class=\"note\">[" + html_escaped(figure_text(cell.minimum)) + "&ndash;" +
                            html_escaped(figure_text(cell.maximum)) + "]</span>";
                }
                if (c > 0) {
                    html += std::string(" <span class=\"ratio") + (faded(shown.mark) ? " faded" : "") + "\"" +
                            reach_title(shown, table.smallest) + ">" + html_escaped(ratio_with_verdict(shown, c)) +
                            "</span>";
                }
            }
            html += "</td>";
        }
        html += "</tr>\n";
    }
    if (columns.size() > 1) {
        html += "<tr class=\"overall\"><td>overall</td><td>rates</td>";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string estimate = c > 0 ? cell_estimate_text(table.summaries[c].overall) : "";
            html +=
                "<td class=\"number\"" + reach_title(table.summaries[c].overall, table.smallest) + ">" +
                html_escaped(summary_text(table.summaries[c], c)) +
                (estimate.empty() ? "" : "<br><span class=\"note\">estimated " + html_escaped(estimate) + "</span>") +
                "</td>";
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n";
    for (const std::string& note : table_notes(table)) {
        html += "<p class=\"note\">" + html_escaped(note) + "</p>\n";
    }
    return html;
}

// Which file each column stands for: a reader sees which machine and how
// many processors each column is.
std::string runs_compared(const std::vector<column>& columns) {
    std::string html =
        "<h2>Runs compared</h2>\n<table>\n<thead><tr><th>label</th><th>file</th><th>time stamp</th>"
        "<th>threads</th></tr></thead>\n<tbody>\n";
    for (const listed_run& row : listed_runs(columns)) {
        const std::string label = html_escaped(row.label->label);
        if (row.left_out_before > 0) {
            html += "<tr><td>" + label + "</td><td colspan=\"3\">... " + std::to_string(row.left_out_before) +
                    " more runs (every one is in the JSON export)</td></tr>\n";
        }
        html += "<tr><td>" + label + "</td><td>" + html_escaped(row.run->file) + "</td><td>" +
                html_escaped(row.run->time_stamp) + "</td><td class=\"number\">" + std::to_string(row.run->threads) +
                "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n";
    return html;
}

}  // namespace

std::string html_page(const comparison_table& compared) {
    std::string page = R"(<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Strovane results compared</title>
<style>
body { font-family: system-ui, sans-serif; margin: 1.5rem auto; max-width: 64rem; padding: 0 1rem; color: #111; }
h1 { font-size: 1.4rem; }
table { border-collapse: collapse; margin: 1rem 0 2rem; font-size: 0.9rem; }
th, td { border-bottom: 1px solid #ccc; padding: 0.3rem 0.6rem; text-align: left; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
.note, .ratio { color: #555; font-size: 0.85em; }
.ratio.faded { color: #888; }
tr.overall td { font-weight: bold; border-top: 2px solid #999; }
svg.chart { width: 100%; max-width: 760px; height: auto; display: block; margin: 0 0 1.5rem; }
svg text { font-size: 12px; fill: #111; }
svg .title { font-size: 15px; font-weight: bold; }
svg .tick { text-anchor: end; dominant-baseline: middle; }
svg .group, svg .missing { text-anchor: middle; }
svg .value { text-anchor: middle; font-size: 10px; fill: #333; }
svg .unit { text-anchor: middle; }
svg .grid { stroke: #ddd; }
svg .axis { stroke: #333; }
svg .range { stroke: #111; stroke-width: 1.5; }
svg .beyond { stroke: #111; stroke-width: 2; }
svg .same { stroke: #1a7f37; stroke-width: 2; stroke-dasharray: 1 2; }
svg .undecided { stroke: #777; stroke-width: 1; stroke-dasharray: 1 3; }
svg .run { fill: #fff; stroke: #111; stroke-width: 0.8; }
td.beyond { background: #fff1c2; font-weight: 600; }
p.answer { font-weight: 600; }
svg.forest .band { fill: #e6f4ea; }
svg.forest .interval { stroke: #777; stroke-width: 1.5; stroke-dasharray: 4 2; }
svg.forest .interval.beyond { stroke: #111; stroke-width: 3; stroke-dasharray: none; }
svg.forest .interval.same { stroke: #1a7f37; stroke-width: 3; stroke-dasharray: none; }
svg.forest .estimate { fill: #fff; stroke: #777; stroke-width: 1.5; }
svg.forest .estimate.beyond { fill: #111; stroke: #111; }
svg.forest .estimate.same { fill: #1a7f37; stroke: #1a7f37; }
@media print { body { margin: 0; max-width: none; } svg.chart { break-inside: avoid; } }
</style>
</head>
<body>
<h1>Strovane results compared</h1>
<p>Each column is one label: one results file, or the median of the files given the same label, with their range.
&times; is the column against the first column; p and n (or r, its rounds): the test of their runs. A highlighted
figure and a bar with a dark outline differ beyond the noise; !: the runs differ, in no one direction. =, a bar with
a green dotted outline: the same within the difference asked. ~, a faded bar with a dashed outline: within the
run-to-run noise of the first column. ?, a faded bar with a grey dotted outline: too few runs to tell. The dots on
a bar are its runs, left to right in the order they were made.</p>
)";
    // The answer first: each column's rates against the first's, with the
    // intervals their marks were decided on.
    for (std::size_t c = 1; c < compared.columns.size(); ++c) {
        const std::string answer = rounds_answer(compared, c);
        if (!answer.empty()) {
            page += "<p class=\"answer\">" + html_escaped(answer) + "</p>\n";
        }
        page += forest_plot_svg(compared, c);
    }
    page += table(compared);
    // A chart for each measure, its one thread beside the team: reads from
    // the cache run a thousand times faster than flushed writes, and a
    // disk's writes can run a hundred times faster than its reads from a
    // cold cache or the other way round, so each is on its own scale.
    for (const layout::measure_layout& measure : layout::measure_layouts) {
        std::vector<figure> rates;
        for (const aggregate kind : {aggregate::single, aggregate::team}) {
            if (has_figure(measure.which, kind)) {
                rates.push_back(figure_of(measure.which, kind));
            }
        }
        page += chart(compared, {measure.name, info_of(rates.front()).unit, rates});
    }
    page += runs_compared(compared.columns);
    page += "</body>\n</html>\n";
    return sealed(page_start, page_seal, page);
}

}  // namespace strovane::compare
