#pragma once

#include "layout/report_layout.hpp"
#include "report/per_measure.hpp"
#include "report/report_sinks.hpp"
#include "workloads/time_phase.hpp"

namespace strovane {

// The lines of the report's sections, written on both sinks from the
// report's layout out of what a phase hands over.

// A section's heading and a blank line; in the team's part, after the
// part's own line.
void report_section_heading(const report_sinks& sinks, layout::section which, bool team);

// One single-thread phase's lines, and after its section's last phase the
// section's blank lines. With `read_open_failed`, the console first says
// "Unable to open file".
void report_single_phase(const report_sinks& sinks, layout::measure which, const phase_figures& figures,
                         bool read_open_failed = false);

// One thread's block of a section, the lines of each of its measures. Called
// inside a critical section, so that the block stays whole on each sink.
// With `read_open_failed`, the console first says "Unable to open file".
void report_thread_section(const report_sinks& sinks, layout::section which, int thread_slot,
                           const measured_figures& figures, bool read_open_failed = false);

// The team's totals of a section, each with its ratio to the single-thread
// rate.
void report_team_totals(const report_sinks& sinks, layout::section which, const measured_rates& totals,
                        const measured_figures& single);

}  // namespace strovane
