#pragma once

#include <cstdint>

#include "phases/run_state.hpp"
#include "report/report_sinks.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {

// The three single-thread phases, run in this order on the initial thread.
// Each keeps its figures in `run.single`, hands them to the report, which
// writes them on both sinks, and tells its failures through
// `run.diagnostics`. Each takes the run's counts whole (the program's own
// unless a test of the code asks for less work), so that a measure with a
// count of its own reaches its phase through `count_of` alone.

// Creates, reopens, closes and deletes data-windows-mac-mx.tmp, the handling
// count's times. Leaves both handling streams closed and the file gone.
void single_handling_phase(run_state& run, const report_sinks& sinks, const run_counts& counts = {});

// Writes and reads data-windows-mac-mx.tmp a byte at a time. Leaves the file
// behind with the access writer still open on it.
void single_access_phase(run_state& run, const report_sinks& sinks, const run_counts& counts = {});

// Reads data-windows-mac-mx.tmp whole and writes it whole to
// data-windows-mac-mx; closes every single-thread stream. The rates count
// the bulk count whatever the file held.
void single_bulk_phase(run_state& run, const report_sinks& sinks, const run_counts& counts = {});

}  // namespace strovane
