#pragma once

#include <cstdint>
#include <ostream>

#include "parallel/thread_file_names.hpp"
#include "single/work_counts.hpp"

namespace strovane {

// Bodies of the two parallel regions, run once by every thread of the team,
// and the summaries the initial thread writes after each region. The
// one-argument bodies are what the program runs: the console and the results
// stream whose address the region passes, with the program's own counts.

void parallel_handling_body(std::ostream* results_sink);
void parallel_handling_body(std::ostream& console, std::ostream& results, std::uint64_t iterations);
void parallel_handling_summary(std::ostream& console, std::ostream& results);

void parallel_speed_body(std::ostream& console, std::ostream& results, const access_counts& counts,
                         std::uint64_t bulk_numerator);

// The two halves of the second region's body. The scratch file name is
// formed by the first half, inside its timed write phase, and read by the
// second; the buffer is the thread's own.
void parallel_access_body(std::ostream& console, std::ostream& results, const access_counts& counts,
                          char (&thread_scratch_file_name)[thread_file_name_size]);
void parallel_bulk_body(std::ostream& console, std::ostream& results, std::uint64_t numerator,
                        const char* thread_scratch_file_name);
void parallel_bulk_summary(std::ostream& console, std::ostream& results);

// Says on standard error what failed in the threads of a region.
void diagnose_parallel_handling();
void diagnose_parallel_access();
void diagnose_parallel_bulk();

}  // namespace strovane
