/*
 * Holds one process-wide counter per thread slot; callers must pass a slot from 0 to 4095.
 */
#include "workloads/progress_counter.hpp"

#include "workloads/work_counts.hpp"

namespace strovane {
namespace {

progress_counter counters[max_thread_slots];

}  // namespace

progress_counter& thread_progress(int thread_slot) { return counters[thread_slot]; }

}  // namespace strovane
