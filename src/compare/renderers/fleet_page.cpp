#include "compare/renderers/fleet_page.hpp"

#include "compare/renderers/figure_answers.hpp"
#include "compare/renderers/fleet_text.hpp"
#include "compare/renderers/html_page.hpp"
#include "compare/renderers/html_text.hpp"
#include "compare/renderers/number_format.hpp"
#include "compare/renderers/table_texts.hpp"

namespace strovane::compare {

std::string fleet_page(const fleet_table& table) {
    std::string page = R"(<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Strovane fleet compared</title>
<style>
body { font-family: system-ui, sans-serif; margin: 1.5rem; color: #111; }
h1 { font-size: 1.4rem; }
table { border-collapse: collapse; margin: 1rem 0 2rem; font-size: 0.9rem; }
th, td { border-bottom: 1px solid #ccc; padding: 0.3rem 0.6rem; text-align: left; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
td.beyond { background: #fff1c2; font-weight: 600; }
td.faded { color: #888; }
p.answer { font-weight: 600; }
.note { color: #555; font-size: 0.85em; }
</style>
</head>
<body>
<h1>Strovane fleet compared</h1>
)";
    page += "<p class=\"answer\">" + html_escaped(fleet_answer(table)) + "</p>\n";
    const std::vector<figure> rates = fleet_rates();
    page += "<table>\n<thead><tr><th>machine</th><th>runs</th>";
    for (const figure which : rates) {
        page += "<th>" + html_escaped(info_of(which).name) + "</th>";
    }
    page += "</tr></thead>\n<tbody>\n";
    for (std::size_t m = 0; m < table.machines.size(); ++m) {
        page += "<tr><td>" + html_escaped(table.machines[m].label) + "</td><td class=\"number\">" +
                std::to_string(table.machines[m].runs) + "</td>";
        for (const figure which : rates) {
            const fleet_cell& cell = table.cell(m, which);
            const bool beyond = cell.mark == verdict::beyond_noise;
            std::string title;
            if (cell.figures.median) {
                title = "median " + figure_text(*cell.figures.median) + " " + info_of(which).unit + " of " +
                        std::to_string(cell.figures.runs) + (cell.figures.runs == 1 ? " run" : " runs") +
                        (cell.p_value ? "; " + p_text(*cell.p_value) + " against the other machines' " +
                                            std::to_string(cell.others) + " runs"
                                      : std::string());
            }
            page += std::string("<td class=\"number") + (beyond ? " beyond" : " faded") + "\" title=\"" +
                    html_escaped(title) + "\">" + html_escaped(fleet_cell_text(cell)) + "</td>";
        }
        page += "</tr>\n";
    }
    page += "<tr><td>the fleet's median</td><td class=\"number\">" + std::to_string(table.runs) + "</td>";
    for (const figure which : rates) {
        const std::optional<double>& median = table.fleet_median[static_cast<std::size_t>(static_cast<int>(which))];
        page += "<td class=\"number\">" + html_escaped(median ? figure_text(*median) + " " + info_of(which).unit : "") +
                "</td>";
    }
    page += "</tr>\n</tbody>\n</table>\n";
    for (const std::string& note : fleet_notes(table)) {
        page += "<p class=\"note\">" + html_escaped(note) + "</p>\n";
    }
    page += "</body>\n</html>\n";
    return sealed(page_start, page_seal, page);
}

}  // namespace strovane::compare
