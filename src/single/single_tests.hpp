#pragma once

#include <cstdint>
#include <ostream>

#include "single/work_counts.hpp"

namespace strovane {

// The three single-thread tests, run in this order on the initial thread.
// Each writes its lines to the console and the results file and sets its
// figures in single_results.hpp; the counts are the program's own unless a
// test of the code asks for less work.

// Creates, reopens, closes and deletes data-windows-mac-mx.tmp `iterations`
// times. Leaves both handling streams closed and the file gone.
void single_handling_test(std::ostream& console, std::ostream& results,
                          std::uint64_t iterations = handling_iterations);

// Writes and reads data-windows-mac-mx.tmp a byte at a time. Leaves the file
// behind with access_output_stream still open on it.
void single_access_test(std::ostream& console, std::ostream& results, const access_counts& counts = {});

// Reads data-windows-mac-mx.tmp whole and writes it whole to
// data-windows-mac-mx; closes every single-thread stream. `numerator` is the
// byte count the rates are based on.
void single_bulk_test(std::ostream& console, std::ostream& results, std::uint64_t numerator = bulk_bytes);

}  // namespace strovane
