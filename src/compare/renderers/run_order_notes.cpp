/*
 * Words the findings of the run-order checks as sentences for the lines under a table. It computes
 * no trend itself: the run_order brings column indices, first and last figures and p values, and
 * must come from the same columns, in the same order. Findings come first, then the caveat on
 * chance, then what the checks left out; with nothing to tell the list is empty.
 */
#include "compare/renderers/run_order_notes.hpp"

#include "compare/renderers/number_format.hpp"
#include "compare/renderers/table_texts.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

// Only a leading ASCII capital changes, so a figure's name fits mid-sentence while later capitals
// stay.
std::string lowered(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::vector<std::string> run_order_notes(const run_order& order, const std::vector<column>& columns) {
    std::vector<std::string> notes;
    // Labels come from outside, so each is escaped and held to shown_name_bytes before it enters a
    // note.
    const auto shown = [&columns](std::size_t c) { return terminal_safe(columns[c].label, shown_name_bytes); };
    for (const std::size_t c : order.apart_from_first) {
        notes.push_back("Every run of " + shown(c) + " was made before or after every run of " + shown(0) +
                        ": if on one machine, whatever drifted between them (the disk's cache and state, its "
                        "temperature, other programs) counts as a difference. Alternate the runs (one of each "
                        "in turn) to rule that out.");
    }
    for (const drift& moved : order.drifts) {
        const figure_info& info = info_of(moved.which);
        notes.push_back(shown(moved.column) + ": " + lowered(info.name) + " " +
                        (moved.last > moved.first ? "rose" : "fell") + " run by run (" + figure_text(moved.first) +
                        " " + info.unit + " first, " + figure_text(moved.last) + " last, " + p_text(moved.p_value) +
                        "): something changed while its runs were made.");
    }
    // The caveat goes only with a reported drift. Many checks bring chance finds: at 1 in 20 each,
    // 40 figures without a trend may still show about two.
    if (!order.drifts.empty()) {
        const std::string checked = order.trend_checks == 1
                                        ? std::string("the one figure")
                                        : "each of the " + std::to_string(order.trend_checks) + " figures";
        notes.push_back("By chance alone, " + checked +
                        " checked for a trend here has up to 1 chance in 20 of showing one: trust a trend that "
                        "shows again in new runs.");
    }
    // With a single column and nothing found apart, no order between columns is in question, so
    // the runs without a time stamp go unmentioned.
    if (order.runs_without_time_stamp > 0 && (!order.apart_from_first.empty() || columns.size() > 1)) {
        const bool one = order.runs_without_time_stamp == 1;
        notes.push_back(std::to_string(order.runs_without_time_stamp) + (one ? " run has" : " runs have") +
                        " no time stamp in its file's name and " + (one ? "is" : "are") +
                        " left out of the checks of the order in which the runs were made.");
    }
    // These labels were skipped, not found steady; the note keeps a missing drift line from being
    // read as a result.
    if (order.columns_not_checked_for_drift > 0) {
        const bool one = order.columns_not_checked_for_drift == 1;
        notes.push_back(std::to_string(order.columns_not_checked_for_drift) + (one ? " label" : " labels") +
                        " of more than " + std::to_string(most_runs_checked_for_drift) + " runs " +
                        (one ? "is" : "are") + " not checked for drift.");
    }
    return notes;
}

}  // namespace strovane::compare
