#include "report/section_lines.hpp"

#include "report/rate_forms.hpp"

namespace strovane {

using layout::form_of;
using layout::layout_of;
using layout::line;
using layout::line_form;
using layout::quantity;

namespace {

double shown_rate(quantity carries, double rate) {
    switch (carries) {
        case quantity::millions_per_second:
            return millions(rate);
        case quantity::mebibytes_per_second:
            return megabytes(rate);
        case quantity::none:
        case quantity::threads:
        case quantity::seconds:
        case quantity::files_per_second:
        case quantity::times:
            return rate;
    }
    return rate;
}

// Seconds come from the phase's time; the other quantities are made from its rate.
double shown_value(quantity carries, const phase_figures& figures) {
    return carries == quantity::seconds ? figures.seconds : shown_rate(carries, figures.rate);
}

// Only null means that the console has no text of its own. One override is enough to make the line
// differ, and the part without one falls back to the shared text.
bool differs_on_console(const line_form& form) {
    return form.console_prefix != nullptr || form.console_suffix != nullptr;
}

const char* console_prefix(const line_form& form) {
    return form.console_prefix != nullptr ? form.console_prefix : form.prefix;
}

const char* console_suffix(const line_form& form) {
    return form.console_suffix != nullptr ? form.console_suffix : form.suffix;
}

// A line after `lead`: nothing, or a thread's lead.
template <typename... Lead>
void write_line(const report_sinks& sinks, line which, double value, const Lead&... lead) {
    // A line with one text goes to both sinks in a single call. With an override each sink is
    // written by itself, but `lead` and `value` stay the same, so only the words can differ.
    const line_form& form = form_of(which);
    if (!differs_on_console(form)) {
        sinks.line(lead..., form.prefix, value, form.suffix);
        return;
    }
    sinks.console_only(lead..., console_prefix(form), value, console_suffix(form));
    sinks.results_only(lead..., form.prefix, value, form.suffix);
}

void write_thread_line(const report_sinks& sinks, int thread_slot, line which, double value) {
    if (form_of(which).thread_led) {
        write_line(sinks, which, value, layout::thread_lead, thread_slot, layout::thread_lead_end);
    } else {
        write_line(sinks, which, value);
    }
}

void empty_lines(const report_sinks& sinks, int count) {
    for (int empty = 0; empty < count; ++empty) {
        sinks.empty_line();
    }
}

}  // namespace

void report_section_heading(const report_sinks& sinks, layout::section which, bool team) {
    if (team) {
        sinks.line(form_of(line::team_part).prefix);
    }
    sinks.line(form_of(layout_of(which).heading).prefix);
    sinks.empty_line();
}

void report_single_phase(const report_sinks& sinks, layout::measure which, const phase_figures& figures,
                         bool read_open_failed) {
    // A failed open adds this notice but drops nothing: the phase's lines still follow it.
    if (read_open_failed && layout_of(which).tells_failed_open) {
        sinks.console_only(layout::unable_to_open);
    }
    const layout::line_list& lines = layout_of(which).single_lines;
    for (int index = 0; index < lines.count; ++index) {
        write_line(sinks, lines.at[index], shown_value(form_of(lines.at[index]).carries, figures));
    }
    const layout::section_layout& section = layout_of(layout_of(which).in);
    // The last entry in the section's order marks its end: of three measures, the one at index 2
    // brings the blank lines and the two before it bring none.
    if (section.single_order[section.single_measures - 1] == which) {
        empty_lines(sinks, section.blank_lines_after_single);
    }
}

void report_thread_section(const report_sinks& sinks, layout::section which, int thread_slot,
                           const measured_figures& figures, bool read_open_failed) {
    const layout::section_layout& section = layout_of(which);
    // Asked of the section as a whole, so a thread's block has one notice at most, ahead of its
    // lines.
    if (read_open_failed && layout::section_tells_failed_open(section)) {
        sinks.console_only(layout::unable_to_open);
    }
    for (int order = 0; order < section.team_measures; ++order) {
        const layout::measure measure = section.team_order[order];
        const layout::line_list& lines = layout_of(measure).thread_lines;
        for (int index = 0; index < lines.count; ++index) {
            write_thread_line(sinks, thread_slot, lines.at[index],
                              shown_value(form_of(lines.at[index]).carries, figures[measure]));
        }
    }
}

void report_team_totals(const report_sinks& sinks, layout::section which, const measured_rates& totals,
                        const measured_figures& single) {
    const layout::section_layout& section = layout_of(which);
    empty_lines(sinks, section.blank_lines_before_totals);
    for (int order = 0; order < section.team_measures; ++order) {
        const layout::measure measure = section.team_order[order];
        const layout::line_list& lines = layout_of(measure).total_lines;
        for (int index = 0; index < lines.count; ++index) {
            write_line(sinks, lines.at[index], shown_rate(form_of(lines.at[index]).carries, totals[measure]));
        }
        // The improvement is over the one thread's rate: a measure run in
        // the team alone has none.
        if (layout::on_one_thread(layout_of(measure))) {
            // Both rates are taken unscaled, so the ratio does not depend on the unit shown: 800
            // for the team over 200 for one thread gives 4.
            write_line(sinks, line::improvement, totals[measure] / single[measure].rate);
        }
    }
    sinks.empty_line();
}

}  // namespace strovane
