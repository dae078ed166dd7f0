#pragma once

#include "layout/report_layout.hpp"
#include "report/per_measure.hpp"
#include "report/progress_line.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {

// One thread's work in a section run by the team, for the status line: a
// part for each measure the section runs in the team, in the team's order,
// its units `count_of` the measure, each costing what a unit of it took on
// one thread earlier in the run (`single`). A part whose measure has no such
// figure (a measure of the team alone, or one whose one-thread phase
// failed) costs the mean of those that have one, weighted on its own
// rather than turning the others' weights off; where none has, every part
// costs the same.
phase_work section_work(layout::section which, const measured_figures& single, const run_counts& counts);

}  // namespace strovane
