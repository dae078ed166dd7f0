#include "compare/renderers/table_texts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>

#include "compare/renderers/run_order_notes.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {

std::string runs_note(const column& shown) {
    const std::size_t runs = runs_with_figures(shown);
    // Where a run was cut short, a cell's median is of fewer: the heading
    // says so, as the cell's own count does.
    const std::size_t fewest = fewest_runs_of_a_figure(shown);
    if (fewest < runs) {
        return " (median of " + std::to_string(fewest) + " to " + std::to_string(runs) + ")";
    }
    return runs > 1 ? " (median of " + std::to_string(runs) + ")" : "";
}

std::string p_text(double p_value) {
    if (p_value < 0.001) {
        return "p<0.001";
    }
    char text[24];
    // Three decimals below 0.1, two from there on. With a noise level of 0.05, p = 0.0496 first
    // prints as "p=0.050", which reads back as not below the level, so the loop prints it again
    // with four digits, "p=0.0496".
    std::snprintf(text, sizeof text, p_value < 0.1 ? "p=%.3f" : "p=%.2f", p_value);
    // A p below the line never reads as the line itself ("p=0.050" beside a
    // difference, and beside none): more digits until it shows below.
    for (int digits = 4; p_value < noise_level && std::strtod(text + 2, nullptr) >= noise_level && digits <= 9;
         ++digits) {
        // text + 2 in the loop's test skips "p=" so that strtod reads the number alone. Nine
        // digits at most keep the text well inside the 24 bytes.
        std::snprintf(text, sizeof text, "p=%.*f", digits, p_value);
    }
    return text;
}

std::string level_text(double level) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2g", level);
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
    // Compared round by round: the rounds, not the runs of each side.
    const std::string runs = cell.rounds > 0
                                 ? "r=" + std::to_string(cell.rounds)
                                 : "n=" + std::to_string(cell.first_runs) + "+" + std::to_string(cell.figures.runs);
    switch (cell.mark) {
        case verdict::beyond_noise:
        case verdict::beyond_noise_no_direction:
        case verdict::within_noise:
        case verdict::same_within:
        case verdict::too_few_for_figures:
            // Rounds looked at as they ran have no p of one look to give:
            // the interval under the cell says what was decided.
            return mark_prefix(cell.mark) + ratio + " " + (cell.p_value ? p_text(*cell.p_value) + " " : "") + runs;
        case verdict::too_few_runs:
        case verdict::not_tested:
            return mark_prefix(cell.mark) + ratio + " " + runs;
        case verdict::reference:
        case verdict::none:
            return ratio;
    }
    return ratio;
}

std::string reach_text(const table_cell& cell, std::optional<double> smallest) {
    if (cell.mark == verdict::reference || cell.mark == verdict::none || cell.mark == verdict::not_tested) {
        return "";
    }
    // An answer reached is told by its mark and its interval: nothing said
    // of what the rounds could not show, nor of rounds still needed, may
    // stand beside it as a doubt.
    if (cell.mark == verdict::beyond_noise || cell.mark == verdict::beyond_noise_no_direction ||
        cell.mark == verdict::same_within) {
        return "";
    }
    const std::string these = cell.rounds > 0 ? "these rounds" : "these runs";
    std::string text;
    if (cell.detectable) {
        text = these + " could show only differences from about x" + ratio_text(*cell.detectable);
    } else if (cell.mark == verdict::too_few_runs || cell.mark == verdict::too_few_for_figures) {
        // Nothing to tell at the level the mark is held to: no arrangement
        // of these runs reaches it, whatever they hold.
        text = std::string("too few ") + (cell.rounds > 0 ? "rounds" : "runs") +
               " to show any difference at the level of its mark";
    } else {
        text = these + " of this spread could show no difference at the level of its mark";
    }
    if (smallest) {
        text.append("; ").append(needs_text(*smallest, cell));
    }
    return text;
}

std::string needs_text(double smallest, const table_cell& cell) {
    return std::string("x").append(asked_ratio_text(smallest)).append(" needs ").append(runs_needed_text(cell));
}

std::string runs_needed_text(const table_cell& cell) {
    const bool by_rounds = cell.rounds > 0;
    if (!cell.plannable) {
        return std::string("more ") + (by_rounds ? "rounds" : "runs") + " to plan from (" +
               std::to_string(fewest_runs_to_plan) + (by_rounds ? " rounds" : " runs a label") + " at the least)";
    }
    // Rounds past those the looks allow are no plan anyone can follow: said
    // so, rather than a count no run will reach.
    const bool past_allowed =
        by_rounds && cell.rounds_allowed > 0 && (!cell.runs_needed || *cell.runs_needed > cell.rounds_allowed);
    if (past_allowed) {
        return "more than the " + std::to_string(cell.rounds_allowed) + " rounds allowed";
    }
    return (cell.runs_needed ? std::to_string(*cell.runs_needed) : "more than " + std::to_string(most_planned_runs)) +
           (by_rounds ? " rounds" : " runs a label");
}

std::string mark_prefix(verdict mark) {
    switch (mark) {
        case verdict::within_noise:
            return "~ ";
        case verdict::same_within:
            return "= ";
        case verdict::too_few_runs:
        case verdict::too_few_for_figures:
            return "? ";
        case verdict::beyond_noise_no_direction:
            return "! ";
        case verdict::reference:
        case verdict::beyond_noise:
        case verdict::not_tested:
        case verdict::none:
            return "";
    }
    return "";
}

std::string summary_text(const column_summary& summary, std::size_t column_index) {
    if (column_index == 0) {
        return "";
    }
    if (!summary.geometric_mean) {
        return ratio_with_verdict(summary.overall, column_index);
    }
    std::string counts;
    const std::pair<int, const char*> parts[] = {
        {summary.higher, " higher"}, {summary.lower, " lower"}, {summary.no_direction, " !"},  {summary.within, " ~"},
        {summary.same, " ="},        {summary.too_few, " ?"},   {summary.without_ratio, " x-"}};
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
        table.rounds_known
            ? "Ranges [min..max] where a label has several runs; xN: the rounds' estimate against the first column's, "
              "the one its mark was decided on (the medians stand in their columns)."
            : "Ranges [min..max] where a label has several runs; xN: the median against the first column's.",
    };
    // A later layout's measure is named, never dropped without a word.
    for (const comparison_table::unread_line& unread : table.unread) {
        notes.push_back("A measure this version does not read: \"" + terminal_safe(unread.line, 120) + "\" (in " +
                        std::to_string(unread.files) + (unread.files == 1 ? " file" : " files") +
                        "); its figures are left out of this table: a later strovane-compare reads them.");
    }
    if (table.columns.size() > 1) {
        const int comparisons = comparisons_held(table.holding, table.columns.size());
        const double error = column_error(table.holding, table.columns.size());
        if (table.rounds_known) {
            notes.push_back(
                "Each xN is tested against the first column's runs round by round (r: the rounds both ran, from the "
                "rounds record): each round's set-ups ran in a random order, so where they do not differ each "
                "round's ratio is as likely turned either way; the test turns the rounds' signs and nothing else.");
            notes.push_back(
                "~: within the run-to-run noise; ?: too few rounds to tell. Each estimate is the median of the rounds' "
                "Walsh averages, its interval the one the mark was decided on.");
            for (std::size_t c = 1; c < table.columns.size(); ++c) {
                const int left_out = table.summaries[c].overall.rounds_left_out;
                if (left_out > 0) {
                    notes.push_back(terminal_safe(table.columns[c].label, shown_name_bytes) + ": " +
                                    std::to_string(left_out) + (left_out == 1 ? " round" : " rounds") +
                                    " left out of its pairs with the first column: in them one of the two, or both, "
                                    "has no run with its figures.");
                }
            }
        } else {
            // One sentence, one note: the page sets each note apart.
            notes.push_back(
                "Each xN is tested against the first column's runs: p from a two-sided Mann-Whitney U test, n: runs "
                "of the first column + this one; ~: within the run-to-run noise; ?: too few runs to tell.");
        }
        notes.push_back(
            "A figure is marked beyond the noise only where it holds with all the figures of its column "
            "tested together (Holm's step-down from " +
            level_text(error) + " over the figures tested" +
            (table.rounds_known ? ", each by its own looks, and the same within xR likewise" : "") +
            "); the overall row is one test, at " + level_text(error) + ".");
        notes.push_back(
            "The rates make that family: an improvement is the ratio of two of them, its difference theirs, so it is "
            "shown and not tested on its own.");
        if (table.holding.looks.after_each_round()) {
            notes.push_back("The rounds were looked at after each round as they ran, up to " +
                            std::to_string(table.holding.looks.most_rounds) +
                            ": every test here holds its error over all those looks" +
                            (comparisons > 1 ? ", and over the " + std::to_string(comparisons) +
                                                   " columns set against "
                                                   "the first (" +
                                                   level_text(table.holding.error) + " in all)"
                                             : std::string()) +
                            ".");
        } else if (table.holding.error < noise_level) {
            notes.push_back(
                "The rounds were looked at as they ran by an earlier strovane-rounds: each test here is "
                "held to " +
                level_text(table.holding.error) + ", the part of " + level_text(noise_level) +
                " one of its looks could spend.");
        }
        const int rates = scored_count(table.scored);
        notes.push_back(table.rounds_known
                            ? "overall: each round's median over its " + std::to_string(rates) +
                                  " rates of their ratios, so that no one rate's noise swamps it, against the first "
                                  "column's by the same test; then how many rates differ beyond the noise."
                            : "overall: each run's score, the geometric mean of its " + std::to_string(rates) +
                                  " rates, against the first column's by the same test; then how many rates differ "
                                  "beyond the noise.");
        const bool any_without_direction = std::any_of(table.rows.begin(), table.rows.end(), [](const auto& row) {
            return std::any_of(row.begin(), row.end(),
                               [](const table_cell& cell) { return cell.mark == verdict::beyond_noise_no_direction; });
        });
        if (any_without_direction) {
            notes.push_back(
                "!: the runs differ beyond the noise, but most pairings of a run of each column go against the "
                "ratio of the medians: the runs point no one way.");
        }
        const auto reads_same = [](const table_cell& cell) { return cell.mark == verdict::same_within; };
        const bool any_same =
            std::any_of(table.rows.begin(), table.rows.end(),
                        [&](const auto& row) { return std::any_of(row.begin(), row.end(), reads_same); }) ||
            std::any_of(table.summaries.begin(), table.summaries.end(),
                        [&](const column_summary& summary) { return reads_same(summary.overall); });
        if (any_same && table.smallest) {
            notes.push_back("=: the same within x" + asked_ratio_text(*table.smallest) +
                            ": the interval of the ratio, of twice the error each of its two one-sided tests is held "
                            "to, lies inside x" +
                            asked_ratio_text(1.0 / *table.smallest) + " to x" + asked_ratio_text(*table.smallest) +
                            ".");
        }
    }
    for (const std::size_t c : table.mixed_threads) {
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
        line.back() = '.';
        notes.push_back(line);
    }
    for (std::string& note : run_order_notes(table.order, table.columns)) {
        notes.push_back(std::move(note));
    }
    for (std::string& note : reach_notes(table)) {
        notes.push_back(std::move(note));
    }
    // A file given without a label is a column named by its time stamp or
    // path: "needs 3 more runs" would ask for runs under a name no run can
    // have again.
    std::vector<runs_short> short_labelled;
    std::size_t unlabelled = 0;
    for (const runs_short& label : table.short_of_runs) {
        if (label.labelled) {
            short_labelled.push_back(label);
        } else {
            ++unlabelled;
        }
    }
    if (unlabelled > 0) {
        notes.push_back(std::to_string(unlabelled) + (unlabelled == 1 ? " file" : " files") +
                        " given without a label " + (unlabelled == 1 ? "is a column" : "are a column each") +
                        ", one run that cannot be told from the noise: give the runs of one set-up one label "
                        "(LABEL=FILE, or before a wildcard: laptop=results_*.txt), at least " +
                        std::to_string(fewest_runs_to_decide) + " runs a label (" + std::to_string(recommended_runs) +
                        " recommended), to see their median and range and test the difference.");
    }
    if (!short_labelled.empty() && table.rounds_known) {
        // Compared round by round, every label has the rounds there are.
        int more = 0;
        for (const runs_short& label : short_labelled) {
            more = std::max(more, label.more_runs_needed);
        }
        notes.push_back("Too few rounds to tell a difference from the noise: " + std::to_string(more) + " more " +
                        (more == 1 ? "round" : "rounds") + " (at least " +
                        std::to_string(short_labelled.front().runs + more) +
                        ", for all of them going one way to pass the level the overall is held to).");
    } else if (!short_labelled.empty()) {
        std::string line = "Too few runs to tell a difference from the noise:";
        // Folded past a few labels: a note of two hundred is read by no one.
        constexpr std::size_t labels_named = 10;
        const std::size_t named = std::min(short_labelled.size(), labels_named);
        for (std::size_t index = 0; index < named; ++index) {
            const runs_short& label = short_labelled[index];
            line += (index == 0 ? " " : ", ") + terminal_safe(label.label, shown_name_bytes) + " needs " +
                    std::to_string(label.more_runs_needed) + " more " + (label.more_runs_needed == 1 ? "run" : "runs");
        }
        if (named < short_labelled.size()) {
            line.append(", and ").append(std::to_string(short_labelled.size() - named)).append(" more labels");
        }
        line += " (at least " + std::to_string(fewest_runs_to_decide) + " runs a label; " +
                std::to_string(recommended_runs) + " recommended).";
        notes.push_back(line);
    }
    return notes;
}

std::vector<std::string> reach_notes(const comparison_table& table) {
    std::vector<std::string> notes;
    const bool several = table.columns.size() > 2;
    bool any_within = false;
    bool any_beyond = false;
    bool any_answered = false;
    for (std::size_t c = 1; c < table.columns.size(); ++c) {
        const column_summary& summary = table.summaries[c];
        const table_cell& overall = summary.overall;
        const std::string lead = several ? terminal_safe(table.columns[c].label, shown_name_bytes) + ": " : "";
        // A sentence of its own where no label leads it.
        const std::string opening = several ? "w" : "W";
        bool reads_within = overall.mark == verdict::within_noise;
        any_beyond = any_beyond || overall.mark == verdict::beyond_noise;
        bool too_few_for_all = false;
        int least_first = 0;
        int least_other = 0;
        int least_rounds = 0;
        for (const auto& row : table.rows) {
            const table_cell& cell = row[c];
            reads_within = reads_within || cell.mark == verdict::within_noise;
            any_beyond =
                any_beyond || cell.mark == verdict::beyond_noise || cell.mark == verdict::beyond_noise_no_direction;
            if (cell.mark == verdict::too_few_for_figures && !too_few_for_all) {
                too_few_for_all = true;
                least_first = cell.first_runs;
                least_other = cell.figures.runs;
                least_rounds = cell.rounds;
            }
        }
        any_within = any_within || reads_within;
        if (too_few_for_all) {
            const std::string counted =
                least_rounds > 0 ? std::to_string(least_rounds) + " rounds are"
                                 : std::to_string(least_first) + "+" + std::to_string(least_other) + " runs are";
            notes.push_back(lead + "?: " + counted + " too few for " + std::to_string(summary.figures_tested) +
                            " figures at once: no arrangement of them reaches " +
                            level_text(column_error(table.holding, table.columns.size())) + " / " +
                            std::to_string(summary.figures_tested) +
                            ", so no figure of this column can be marked; the overall row still can.");
        }
        // What more runs could show is said only where the overall is not
        // answered: under an answer it would read as a doubt of it.
        const bool answered = overall.mark == verdict::beyond_noise || overall.mark == verdict::same_within ||
                              overall.mark == verdict::beyond_noise_no_direction;
        any_answered = any_answered || answered;
        if (overall.mark == verdict::within_noise && overall.plannable) {
            const std::string counts = overall.rounds > 0 ? std::to_string(overall.rounds) + " rounds"
                                                          : std::to_string(overall.first_runs) + "+" +
                                                                std::to_string(overall.figures.runs) + " runs";
            notes.push_back(lead +
                            (overall.detectable
                                 ? opening + "ith " + counts + " of this spread, only differences beyond about x" +
                                       ratio_text(*overall.detectable) + " overall show"
                                 : opening + "ith " + counts + ", no difference overall could show") +
                            "; the README says how to plan more runs.");
        }
        if (table.smallest && !answered && overall.mark != verdict::none && overall.plannable) {
            notes.push_back(lead + (several ? "t" : "T") + "o show x" + asked_ratio_text(*table.smallest) +
                            " overall 80 % of the time: " + runs_needed_text(overall) +
                            "; each figure's, under it, held to the level its mark needs.");
        }
    }
    if (any_within && !any_beyond && !any_answered) {
        notes.push_back(table.rounds_known
                            ? "~ says these rounds cannot tell a difference from the noise, not that the set-ups are "
                              "the same; more rounds may settle it (--smallest xR asks whether they are the same)."
                            : "~ says these runs cannot tell a difference from the noise, not that the set-ups are "
                              "the same; more runs a label may settle it (" +
                                  std::to_string(recommended_runs) + " at the least, more for small differences).");
    }
    return notes;
}

cell_parts parts_of(const comparison_table& table, std::size_t index, figure which) {
    const table_cell& cell = table.cell(which, index);
    // Without a median there is no range or ratio to show either, so the dash stands alone.
    if (!cell.figures.median) {
        return {"-", ""};
    }
    cell_parts parts{figure_text(*cell.figures.median), ""};
    // One run has the same minimum and maximum, so its range would tell nothing.
    if (cell.figures.runs > 1) {
        parts.rest += " [" + figure_text(cell.figures.minimum) + ".." + figure_text(cell.figures.maximum) + "]";
    }
    if (index > 0) {
        // The blank belongs to `rest`, because cell_text joins the two parts with nothing between
        // them. A compared cell may read "550.5" and then " [540.1..560.2] x1.95 p=0.008 n=5+5".
        parts.rest.append(" ").append(ratio_with_verdict(cell, index));
    }
    return parts;
}

std::string cell_text(const comparison_table& table, std::size_t index, figure which) {
    const cell_parts parts = parts_of(table, index, which);
    return parts.median + parts.rest;
}

std::string estimate_text(const ratio_estimate& estimate) {
    // The level as far as it holds: 0.9523 is "95.2", never rounded up.
    const int tenths = static_cast<int>(std::floor(estimate.confidence * 1000.0));
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a
    // literal put before a temporary string.
    std::string text = "x";
    // The tenths are split as whole numbers: a confidence of 0.9528 gives 952, then 95 and 2, so
    // "95.2", where ordinary rounding would claim 95.3.
    text.append(ratio_text(estimate.estimate)).append(", ").append(std::to_string(tenths / 10));
    text.append(".").append(std::to_string(tenths % 10)).append(" % interval x").append(ratio_text(estimate.low));
    return text.append(" to x").append(ratio_text(estimate.high));
}

std::string cell_estimate_text(const table_cell& cell) {
    if (!cell.estimate || cell.mark == verdict::reference || cell.mark == verdict::none ||
        cell.mark == verdict::not_tested) {
        return "";
    }
    if (cell.mark == verdict::too_few_runs || cell.mark == verdict::too_few_for_figures) {
        return "x" + ratio_text(cell.estimate->estimate) + " (too few " + (cell.rounds > 0 ? "rounds" : "runs") +
               " for its interval)";
    }
    return estimate_text(*cell.estimate);
}

std::vector<std::vector<std::size_t>> column_blocks(const std::vector<std::size_t>& widths, std::size_t lead_width,
                                                    std::size_t widest_line) {
    // widths[0] is read right below, so an empty list has to leave here, with no blocks at all.
    if (widths.empty()) {
        return {};
    }
    // Columns are placed greedily in their given order, and each block starts again with column 0.
    // The indices count label columns only; text_table adds 2 to step over the figure and unit.
    std::vector<std::vector<std::size_t>> blocks = {{0}};
    std::size_t line = lead_width + widths[0];
    for (std::size_t c = 1; c < widths.size(); ++c) {
        // Two blanks between columns; a block holds at least one column
        // besides the first, however wide.
        if (line + 2 + widths[c] > widest_line && blocks.back().size() > 1) {
            // With a lead of 20, widths 20, 30, 30 and a limit of 100, the line starts at 40 and
            // column 1 brings it to 72. Column 2 would make 104, so it opens a second block: {0,
            // 1} and {0, 2}.
            blocks.push_back({0});
            line = lead_width + widths[0];
        }
        blocks.back().push_back(c);
        line += 2 + widths[c];
    }
    return blocks;
}

}  // namespace strovane::compare
