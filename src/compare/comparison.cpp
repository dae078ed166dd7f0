/*
 * Groups labelled runs into columns, tests each column against the first and sets the result out
 * as text. columns_of gathers the runs, put_first may then move the baseline to the front, and
 * make_table computes the cells, the summaries and the findings the notes are made from. That
 * order matters, because column 0 is the reference throughout and a finished table is not
 * recomputed. The text functions below only read the table: cells and summaries become strings,
 * text_table lines them up in blocks, and table_notes explains the marks underneath.
 */
#include "compare/comparison.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/terminal.hpp"

namespace strovane::compare {

// Columns stand in the order their labels first appear, and runs keep their order within a column:
// the labels a, b, a give column a with the first and third run, then column b.
std::vector<column> columns_of(const std::vector<std::pair<std::string, run_results>>& labelled_runs) {
    std::vector<column> columns;
    // Each label's column found by a look-up, not a search: many labels
    // (unlabelled files, each its own) take time in proportion.
    std::unordered_map<std::string, std::size_t> column_of;
    for (const auto& [label, run] : labelled_runs) {
        // The size is taken before the column is added, so it is the index the new column will
        // get. For a label seen before, emplace leaves the stored index alone.
        const auto [found, added] = column_of.emplace(label, columns.size());
        if (added) {
            columns.push_back({label, {}});
        }
        columns[found->second].runs.push_back(run);
    }
    return columns;
}

// Takes its own copy because it sorts. The values must hold no NaN, which would break the order
// std::sort relies on; values_of leaves them out.
std::optional<double> median_of(std::vector<double> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 10 gives index 2, and
    // the median is (2 + 3) / 2 = 2.5.
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) {
        return values[middle];
    }
    const double mean = (values[middle - 1] + values[middle]) / 2.0;
    // Two figures near the top of a double's range overflow their sum.
    return std::isfinite(mean) ? mean : values[middle - 1] / 2.0 + values[middle] / 2.0;
}

namespace {

// A column's runs that have the figure.
std::vector<double> values_of(const column& runs, figure which) {
    std::vector<double> values;
    for (const run_results& run : runs.runs) {
        if (run[which] && !std::isnan(*run[which])) {
            values.push_back(*run[which]);
        }
    }
    return values;
}

}  // namespace

// The geometric mean of a run's rates, leaving out the figures marked as improvements. A run
// lacking one rate gets no score at all: a mean over fewer rates could not be compared with the
// scores of complete runs.
std::optional<double> run_score(const run_results& run) {
    double log_sum = 0.0;
    int rates = 0;
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        if (info_of(which).improvement) {
            continue;
        }
        const std::optional<double>& value = run[which];
        if (!value || !(*value > 0.0) || !std::isfinite(*value)) {
            return std::nullopt;
        }
        // Logarithms are summed instead of multiplying the rates, whose product could leave a
        // double's range. Rates of 2 and 8 give exp((ln 2 + ln 8) / 2) = 4.
        log_sum += std::log(*value);
        ++rates;
    }
    return std::exp(log_sum / rates);
}

summary summarize(const column& runs, figure which) {
    const std::vector<double> values = values_of(runs, which);
    summary result;
    // Counts the runs that have this figure, which can be fewer than the runs in the column. With
    // none, the median stays empty, and it is what tells whether the minimum and maximum mean
    // anything.
    result.runs = static_cast<int>(values.size());
    result.median = median_of(values);
    if (!values.empty()) {
        result.minimum = *std::min_element(values.begin(), values.end());
        result.maximum = *std::max_element(values.begin(), values.end());
    }
    return result;
}

std::optional<double> ratio_to_first(const std::vector<column>& columns, std::size_t index, figure which) {
    const summary first = summarize(columns.front(), which);
    const summary other = summarize(columns[index], which);
    if (!first.median || !other.median) {
        return std::nullopt;
    }
    // Nothing against nothing (a phase that failed on both) is a tie.
    if (*first.median == 0.0) {
        // A zero reference against anything else has no ratio, and returning here keeps the
        // division below from dividing by zero.
        return *other.median == 0.0 ? std::optional<double>(1.0) : std::nullopt;
    }
    // A quotient past a double's range (a figure of 1e-320 against one of
    // 1e10) is no ratio anyone can read: shown as none, never as inf.
    const double ratio = *other.median / *first.median;
    return std::isfinite(ratio) ? std::optional<double>(ratio) : std::nullopt;
}

bool put_first(std::vector<column>& columns, const std::string& label) {
    const auto found = std::find_if(columns.begin(), columns.end(), [&](const column& c) { return c.label == label; });
    if (found == columns.end()) {
        return false;
    }
    // Moves the one column and keeps the order of the others: a, b, c, d with c asked for becomes
    // c, a, b, d. An unknown label has left the columns untouched above.
    std::rotate(columns.begin(), found, found + 1);
    return true;
}

namespace {

// The cell of a column's values against the first column's: its summary
// and ratio of medians, the rank test and the verdict.
table_cell cell_from(const std::vector<double>& first, const std::vector<double>& other, bool reference) {
    // Works on plain values, so that the figures of a row and the overall scores of the runs go
    // through the same test and the same verdicts.
    table_cell cell;
    cell.figures.runs = static_cast<int>(other.size());
    cell.figures.median = median_of(other);
    if (!other.empty()) {
        cell.figures.minimum = *std::min_element(other.begin(), other.end());
        cell.figures.maximum = *std::max_element(other.begin(), other.end());
    }
    const std::optional<double> first_median = median_of(first);
    if (cell.figures.median && first_median && *first_median > 0.0) {
        const double ratio = *cell.figures.median / *first_median;
        cell.ratio = std::isfinite(ratio) ? std::optional<double>(ratio) : std::nullopt;
    }
    // The first column is not tested against itself; its p-value stays empty, and so does its
    // count of first runs.
    if (reference) {
        cell.mark = verdict::reference;
        return cell;
    }
    cell.first_runs = static_cast<int>(first.size());
    if (!first.empty() && !other.empty()) {
        cell.p_value = mann_whitney_p(first, other);
        cell.wins_share = second_wins_share(first, other);
        cell.estimate = estimate_ratio(first, other);
    }
    // The order of these cases matters. Without a ratio or a p-value there is nothing to judge;
    // too few runs come next, so that such a p-value is not taken for noise; a p-value exactly at
    // the noise level counts as noise.
    if (!cell.ratio || !cell.p_value) {
        cell.mark = verdict::none;
    } else if (!runs_can_decide(cell.first_runs, cell.figures.runs)) {
        cell.mark = verdict::too_few_runs;
    } else if (*cell.p_value >= noise_level) {
        cell.mark = verdict::within_noise;
    } else {
        // The direction is the test's: which column's runs win most of the
        // pairings. Medians can point the other way (runs in two humps).
        const bool higher = *cell.wins_share > 0.5;
        const bool lower = *cell.wins_share < 0.5;
        // Test and medians have to agree: a column that wins most pairings with a ratio below 1
        // gets no direction. The same goes for a ratio of exactly 1 or a share of exactly one
        // half.
        cell.mark = (higher && *cell.ratio > 1.0) || (lower && *cell.ratio < 1.0) ? verdict::beyond_noise
                                                                                  : verdict::beyond_noise_no_direction;
    }
    return cell;
}

table_cell cell_of(const std::vector<column>& columns, std::size_t index, figure which) {
    table_cell cell = cell_from(values_of(columns.front(), which), values_of(columns[index], which), index == 0);
    // The summary and ratio as everywhere else (summarize, ratio_to_first).
    cell.figures = summarize(columns[index], which);
    // This can differ from the ratio the verdict was made with: two medians of zero gave none in
    // cell_from and are a tie of 1 here. Such a cell shows its ratio with no mark.
    cell.ratio = ratio_to_first(columns, index, which);
    return cell;
}

// The scores of a column's runs that have every rate; how many have not.
std::vector<double> scores_of(const column& runs, int& without_score) {
    std::vector<double> scores;
    // Reset here, so the caller need not clear it and earlier contents are not added to.
    without_score = 0;
    for (const run_results& run : runs.runs) {
        if (const std::optional<double> score = run_score(run)) {
            scores.push_back(*score);
        } else {
            ++without_score;
        }
    }
    return scores;
}

// Reads the finished cells, so the rows have to be complete before this is called. The test on the
// scores and the tally of the rates are separate results: one compares whole runs, the other
// counts verdicts figure by figure.
column_summary summary_of(const comparison_table& table, std::size_t index) {
    column_summary result;
    int first_without_score = 0;
    const std::vector<double> first_scores = scores_of(table.columns.front(), first_without_score);
    // The count of runs without a score is filled in by the call as it builds the second list; the
    // first column's count is not kept.
    result.overall = cell_from(first_scores, scores_of(table.columns[index], result.runs_without_score), false);
    double log_sum = 0.0;
    for (int row = 0; row < figure_count; ++row) {
        const figure which = figure_at(row);
        const table_cell& cell = table.cell(which, index);
        // A ratio of zero or none has no usable logarithm, so that rate is left out of both the
        // mean and the count it is divided by.
        if (info_of(which).improvement || !cell.ratio || !(*cell.ratio > 0.0) || !std::isfinite(*cell.ratio)) {
            continue;
        }
        ++result.rates;
        log_sum += std::log(*cell.ratio);
        result.higher += cell.mark == verdict::beyond_noise && *cell.ratio > 1.0 ? 1 : 0;
        result.lower += cell.mark == verdict::beyond_noise && *cell.ratio < 1.0 ? 1 : 0;
        result.no_direction += cell.mark == verdict::beyond_noise_no_direction ? 1 : 0;
        result.within += cell.mark == verdict::within_noise ? 1 : 0;
        result.too_few += cell.mark == verdict::too_few_runs ? 1 : 0;
    }
    if (result.rates > 0) {
        // Ratios of 2 and 0.5 cancel to exactly no change, which a plain average (1.25) would not
        // show. With no rate compared the mean stays empty, and summary_text looks at that.
        result.geometric_mean = std::exp(log_sum / result.rates);
    }
    return result;
}

}  // namespace

comparison_table make_table(std::vector<column> columns) {
    comparison_table table;
    table.columns = std::move(columns);
    for (int index = 0; index < figure_count; ++index) {
        // One row a figure, one cell a column, in the order of figure_at and of the columns. The
        // summaries and the checks further down depend on it.
        std::vector<table_cell> row;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            row.push_back(cell_of(table.columns, c, figure_at(index)));
        }
        table.rows.push_back(std::move(row));
    }
    // Sized for all columns so that a column's index serves here too. Entry 0 keeps its defaults,
    // since the loop below starts at the first column that is compared.
    table.summaries.resize(table.columns.size());
    table.order = order_of_runs(table.columns);
    bool undecided = false;
    for (std::size_t c = 1; c < table.columns.size(); ++c) {
        table.summaries[c] = summary_of(table, c);
        for (const auto& row : table.rows) {
            undecided = undecided || row[c].mark == verdict::too_few_runs;
        }
    }
    if (undecided) {
        // A label counts the runs of each figure: killed runs leave the later
        // figures with fewer than the label has files.
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            // Starts from the number of files and falls to the lowest count among the undecided
            // rows: five files of which two have such a figure give 2. Rows that were decided do
            // not lower it.
            int runs = static_cast<int>(table.columns[c].runs.size());
            for (const auto& row : table.rows) {
                const bool row_undecided = std::any_of(
                    row.begin(), row.end(), [](const table_cell& cell) { return cell.mark == verdict::too_few_runs; });
                if (row_undecided) {
                    runs = std::min(runs, row[c].figures.runs);
                }
            }
            // A column with enough runs is left out, even when its cells are undecided because the
            // other side is short.
            if (runs < fewest_runs_to_decide) {
                table.short_of_runs.push_back({table.columns[c].label, runs});
            }
        }
    }
    // Runs of one label whose thread counts differ are not one set-up's.
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        // Grouped only to see whether there is more than one thread count; the table keeps the
        // column's index, and table_notes groups again for the names.
        std::map<int, std::vector<const run_results*>> by_threads;
        for (const run_results& run : table.columns[c].runs) {
            by_threads[run.threads].push_back(&run);
        }
        if (by_threads.size() > 1) {
            table.mixed_threads.push_back(c);
        }
    }
    return table;
}

// Counts the files under the label. A single cell may rest on fewer, which its own n= shows.
std::string runs_note(const column& shown) {
    return shown.runs.size() > 1 ? " (median of " + std::to_string(shown.runs.size()) + ")" : "";
}

std::string p_text(double p_value) {
    if (p_value < 0.001) {
        return "p<0.001";
    }
    // Three decimals below 0.1 and two from there on: 0.0234 reads p=0.023 and 0.42 reads p=0.42.
    // The nine digits the loop below may reach still fit the buffer.
    char text[24];
    std::snprintf(text, sizeof text, p_value < 0.1 ? "p=%.3f" : "p=%.2f", p_value);
    // A p below the line never reads as the line itself ("p=0.050" beside a
    // difference, and beside none): more digits until it shows below.
    for (int digits = 4; p_value < noise_level && std::strtod(text + 2, nullptr) >= noise_level && digits <= 9;
         ++digits) {
        // With the line at 0.05, a p of 0.0496 is first written p=0.050 and becomes p=0.0496 on
        // the first turn. The reading back skips the two characters of "p=".
        std::snprintf(text, sizeof text, "p=%.*f", digits, p_value);
    }
    return text;
}

std::string ratio_with_verdict(const table_cell& cell, std::size_t column_index) {
    if (column_index == 0) {
        return "";
    }
    if (!cell.ratio) {
        return "x-";
    }
    // Literals go first as strings of their own: GCC 12 warns falsely
    // (-Wrestrict) on a literal put before a temporary string.
    std::string ratio = std::string("x") + ratio_text(*cell.ratio);
    const std::string runs = "n=" + std::to_string(cell.first_runs) + "+" + std::to_string(cell.figures.runs);
    // The first three marks are set by cell_from only where there is a p-value, so reading it is
    // sound. Too few runs show none, since it could not decide anything; a cell without a verdict
    // shows its ratio alone.
    switch (cell.mark) {
        case verdict::beyond_noise:
            return ratio + " " + p_text(*cell.p_value) + " " + runs;
        case verdict::beyond_noise_no_direction:
            return std::string("! ") + ratio + " " + p_text(*cell.p_value) + " " + runs;
        case verdict::within_noise:
            return std::string("~ ") + ratio + " " + p_text(*cell.p_value) + " " + runs;
        case verdict::too_few_runs:
            return std::string("? ") + ratio + " " + runs;
        default:
            return ratio;
    }
}

std::string summary_text(const column_summary& summary, std::size_t column_index) {
    if (column_index == 0) {
        return "";
    }
    // No rate could be compared, so there is nothing to count, and the overall ratio stands alone,
    // or x- without one.
    if (!summary.geometric_mean) {
        return ratio_with_verdict(summary.overall, column_index);
    }
    std::string counts;
    const std::pair<int, const char*> parts[] = {{summary.higher, " higher"},
                                                 {summary.lower, " lower"},
                                                 {summary.no_direction, " !"},
                                                 {summary.within, " ~"},
                                                 {summary.too_few, " ?"}};
    // Counts of zero are left out, so a column may read "3 higher, 2 lower, 5 ~".
    for (const auto& [count, what] : parts) {
        if (count > 0) {
            counts += (counts.empty() ? "" : ", ") + std::to_string(count) + what;
        }
    }
    return ratio_with_verdict(summary.overall, column_index) + " (of " + std::to_string(summary.rates) +
           " rates: " + counts + ")";
}

std::vector<std::string> table_notes(const comparison_table& table) {
    std::vector<std::string> notes = {
        "Ranges [min..max] where a label has several runs; xN: the median against the first column's.",
    };
    // A single column has nothing to be tested against, so the notes on p, n and the marks would
    // explain signs that do not appear.
    if (table.columns.size() > 1) {
        notes.push_back("Each xN is tested against the first column's runs: p from a two-sided Mann-Whitney U test,");
        notes.push_back(
            "n: runs of the first column + this one; ~: within the run-to-run noise (p >= 0.05); ?: too "
            "few runs to tell.");
        notes.push_back(
            "overall: each run's score, the geometric mean of its ten rates, against the first column's by the same "
            "test; then how many rates differ beyond the noise.");
        const bool any_without_direction = std::any_of(table.rows.begin(), table.rows.end(), [](const auto& row) {
            return std::any_of(row.begin(), row.end(),
                               [](const table_cell& cell) { return cell.mark == verdict::beyond_noise_no_direction; });
        });
        if (any_without_direction) {
            notes.push_back(
                "!: the runs differ beyond the noise, but most pairings of a run of each column go against the "
                "ratio of the medians: the runs point no one way.");
        }
    }
    for (const std::size_t c : table.mixed_threads) {
        // An ordered map, so the thread counts are listed from the lowest up. Each group names its
        // first file only, followed by dots when there are more.
        std::map<int, std::vector<std::string>> by_threads;
        for (const run_results& run : table.columns[c].runs) {
            by_threads[run.threads].push_back(run.file);
        }
        std::string line = terminal_safe(table.columns[c].label, shown_name_bytes) +
                           ": its runs ran different thread counts, so they are not runs of one set-up:";
        for (const auto& [threads, files] : by_threads) {
            line.append(" ").append(std::to_string(threads)).append(" threads in ");
            line += std::to_string(files.size()) + " " + (files.size() == 1 ? "run" : "runs") + " (" +
                    terminal_safe(files.front(), shown_name_bytes) + (files.size() > 1 ? ", ..." : "") + ");";
        }
        // Each group ended in a semicolon; the last one becomes the full stop.
        line.back() = '.';
        notes.push_back(line);
    }
    for (std::string& note : run_order_notes(table.order, table.columns)) {
        notes.push_back(std::move(note));
    }
    // Fifteen figures tested at 1 in 20 each: between identical set-ups one
    // of them often reads beyond the noise by chance.
    int tested = 0;
    bool any_beyond = false;
    for (const auto& row : table.rows) {
        for (const table_cell& cell : row) {
            const bool beyond = cell.mark == verdict::beyond_noise || cell.mark == verdict::beyond_noise_no_direction;
            // Only cells with a decided verdict count as tests. The reference column, cells
            // without a verdict and those with too few runs are not chances for a false finding.
            tested += beyond || cell.mark == verdict::within_noise ? 1 : 0;
            any_beyond = any_beyond || beyond;
        }
    }
    if (any_beyond) {
        notes.push_back(
            std::string("By chance alone, a figure has up to 1 chance in 20 of reading beyond the noise between "
                        "identical set-ups") +
            (tested > 1 ? std::string(", so of the ") + std::to_string(tested) + " tested here one or more often do"
                        : std::string()) +
            ": confirm a lone finding with new runs before acting on it.");
    }
    if (!table.short_of_runs.empty()) {
        std::string line = "Too few runs to tell a difference from the noise:";
        // Folded past a few labels: a note of two hundred is read by no one.
        constexpr std::size_t labels_named = 10;
        // With twelve short labels, ten are named and the line goes on with ", and 2 more labels".
        const std::size_t named = std::min(table.short_of_runs.size(), labels_named);
        for (std::size_t index = 0; index < named; ++index) {
            const runs_short& label = table.short_of_runs[index];
            // The table lists a label here only when its runs are below the fewest needed, so the
            // difference is at least 1.
            line += (index == 0 ? " " : ", ") + terminal_safe(label.label, shown_name_bytes) + " needs " +
                    std::to_string(fewest_runs_to_decide - label.runs) + " more " +
                    (fewest_runs_to_decide - label.runs == 1 ? "run" : "runs");
        }
        if (named < table.short_of_runs.size()) {
            line.append(", and ").append(std::to_string(table.short_of_runs.size() - named)).append(" more labels");
        }
        line += " (at least " + std::to_string(fewest_runs_to_decide) + " runs a label; " +
                std::to_string(recommended_runs) + " recommended).";
        notes.push_back(line);
    }
    return notes;
}

namespace {

// A cell: the median's text, then its range and ratio; the table lines
// cells up on the median's decimal point.
struct cell_parts {
    std::string median;
    std::string rest;
};

cell_parts parts_of(const comparison_table& table, std::size_t index, figure which) {
    const table_cell& cell = table.cell(which, index);
    // A missing figure is a bare dash, with neither range nor ratio, even in a compared column.
    if (!cell.figures.median) {
        return {"-", ""};
    }
    cell_parts parts{figure_text(*cell.figures.median), ""};
    // One run has no range to show. The count is the cell's own, so a column of several files can
    // still have cells without brackets.
    if (cell.figures.runs > 1) {
        parts.rest += " [" + figure_text(cell.figures.minimum) + ".." + figure_text(cell.figures.maximum) + "]";
    }
    if (index > 0) {
        parts.rest.append(" ").append(ratio_with_verdict(cell, index));
    }
    return parts;
}

}  // namespace

std::string cell_text(const comparison_table& table, std::size_t index, figure which) {
    const cell_parts parts = parts_of(table, index, which);
    return parts.median + parts.rest;
}

namespace {

// The digits before the decimal point (or the whole number).
std::size_t whole_digits(const std::string& number) {
    // 12.5 has 2, and 1e+20 has 1 because the exponent ends the whole part too. The dash of a
    // missing figure counts as one digit and lines up with the units.
    const std::size_t point = number.find_first_of(".e");
    return point == std::string::npos ? number.size() : point;
}

}  // namespace

std::vector<std::vector<std::size_t>> column_blocks(const std::vector<std::size_t>& widths, std::size_t lead_width) {
    if (widths.empty()) {
        return {};
    }
    // Each block opens with column 0, so the reference stays in sight beside the columns compared
    // with it. With a lead of 20, three widths of 30 and a limit of 100, the line grows 50, 82,
    // 114: the third column opens a second block, {0, 2}.
    std::vector<std::vector<std::size_t>> blocks = {{0}};
    std::size_t line = lead_width + widths[0];
    for (std::size_t c = 1; c < widths.size(); ++c) {
        // Two blanks between columns; a block holds at least one column
        // besides the first, however wide.
        if (line + 2 + widths[c] > widest_table_line && blocks.back().size() > 1) {
            blocks.push_back({0});
            line = lead_width + widths[0];
        }
        blocks.back().push_back(c);
        line += 2 + widths[c];
    }
    return blocks;
}

std::vector<std::size_t> listed_runs(const column& shown) {
    std::vector<std::size_t> listed;
    const std::size_t count = shown.runs.size();
    const std::size_t half = listed_runs_of_a_label / 2;
    for (std::size_t run = 0; run < count; ++run) {
        // A long label keeps its first and last runs and drops the middle: with a limit of 10,
        // fourteen runs list 0 to 4 and 9 to 13. The count is tested first, so the subtraction is
        // not reached with fewer runs than half the limit.
        if (count <= listed_runs_of_a_label || run < half || run >= count - half) {
            listed.push_back(run);
        }
    }
    return listed;
}

std::string text_table(const comparison_table& table) {
    const std::vector<column>& columns = table.columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> heading = {"figure", "unit"};
    // Labels come from outside (file names, arguments): a control byte in
    // one is shown escaped, never acted on by the terminal.
    for (const column& c : columns) {
        heading.push_back(terminal_safe(c.label, shown_name_bytes) + runs_note(c));
    }
    rows.push_back(heading);
    // A first pass over all the cells, because the padding of the first row already depends on the
    // longest whole part further down.
    std::vector<std::size_t> widest_whole(columns.size(), 0);
    for (int index = 0; index < figure_count; ++index) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            widest_whole[c] = std::max(widest_whole[c], whole_digits(parts_of(table, c, figure_at(index)).median));
        }
    }
    for (int index = 0; index < figure_count; ++index) {
        const figure which = figure_at(index);
        std::vector<std::string> row = {info_of(which).name, info_of(which).unit};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const cell_parts parts = parts_of(table, c, which);
            // Blanks in front bring the decimal points under each other: beside 120.25, a 9.5 gets
            // two. The widest is taken over these same cells, so the subtraction cannot go below
            // zero.
            row.push_back(std::string(widest_whole[c] - whole_digits(parts.median), ' ') + parts.median + parts.rest);
        }
        rows.push_back(row);
    }
    if (columns.size() > 1) {
        std::vector<std::string> overall = {"overall", "rates"};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            overall.push_back(summary_text(table.summaries[c], c));
        }
        rows.push_back(overall);
    }
    // Lined up by the columns a terminal gives each character (測 takes
    // two, a combining accent none), not by bytes.
    std::vector<std::size_t> widths(heading.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], display_width(row[c]));
        }
    }
    // The first two widths belong to the figure and unit columns, which are not split into blocks
    // but repeated in each one.
    const std::vector<std::size_t> label_widths(widths.begin() + 2, widths.end());
    std::string text;
    // The 4 is the two blanks after the figure and the two after the unit. The widths were
    // measured over the whole table, so a column looks the same in whichever block it stands.
    for (const std::vector<std::size_t>& block : column_blocks(label_widths, widths[0] + widths[1] + 4)) {
        if (!text.empty()) {
            text += "\n";
        }
        std::vector<std::size_t> shown = {0, 1};
        for (const std::size_t c : block) {
            // Blocks number the labelled columns from 0, while a row has the figure and the unit
            // in front of them.
            shown.push_back(c + 2);
        }
        for (const auto& row : rows) {
            std::string line;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const std::string& cell = row[shown[k]];
                line += cell;
                if (k + 1 < shown.size()) {
                    // Filled up to the column's width plus two blanks, counted in terminal
                    // columns; the last cell of a line needs no filling.
                    line += std::string(widths[shown[k]] + 2 - display_width(cell), ' ');
                }
            }
            // The first column's empty overall cell leaves no trailing blanks.
            text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
        }
    }
    // The notes come once, under the last block, and are not folded to the width of the table.
    for (const std::string& note : table_notes(table)) {
        text += note + "\n";
    }
    return text;
}

}  // namespace strovane::compare
