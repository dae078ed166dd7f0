#pragma once

#include <cstdint>

#include "phases/run_state.hpp"
#include "report/report_sinks.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {

// The three single-thread phases, run in this order on the initial thread.
// Each keeps its figures in `run.single`, hands them to the report, which
// writes them on both sinks, and tells its failures through
// `run.diagnostics`; the counts are the program's own unless a test of the
// code asks for less work.

// Creates, reopens, closes and deletes data-windows-mac-mx.tmp `iterations`
// times. Leaves both handling streams closed and the file gone.
void single_handling_phase(run_state& run, const report_sinks& sinks, std::uint64_t iterations = handling_iterations);

// Writes and reads data-windows-mac-mx.tmp a byte at a time. Leaves the file
// behind with the access writer still open on it.
void single_access_phase(run_state& run, const report_sinks& sinks, const access_counts& counts = {});

// Reads data-windows-mac-mx.tmp whole and writes it whole to
// data-windows-mac-mx; closes every single-thread stream. The rates count
// `counted_bytes` whatever the file held.
void single_bulk_phase(run_state& run, const report_sinks& sinks, std::uint64_t counted_bytes = bulk_bytes);

}  // namespace strovane
