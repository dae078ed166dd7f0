#pragma once

#include <string>
#include <vector>

#include "support/results_files.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "workloads/work_counts.hpp"

namespace strovane::test_support {

// The benchmark program built next to the tests.
program_run run_strovane(const program_start& start);
// The same process with the work of `counts` (a test build; the shipped
// program reads no argument).
program_run run_strovane_small(const run_counts& counts, const program_start& start);
// The same test build with `start`'s arguments as they are.
program_run run_strovane_small_as_given(const program_start& start);
// Each of `in_output` in the run's standard output and each of `in_errors`
// in its standard error, each missing one a failure of the test.
void expect_texts(const program_run& run, const std::vector<std::string>& in_output,
                  const std::vector<std::string>& in_errors);

// strovane-compare, built with it.
program_run run_strovane_compare(const program_start& start);
// strovane-rounds, built with it.
program_run run_strovane_rounds(const program_start& start);

// Results files written by `runs` whole runs at small counts, in process,
// each in a folder of its own inside `directory`.
std::vector<std::string> small_results_files(const scratch_directory& directory, int runs);

}  // namespace strovane::test_support
