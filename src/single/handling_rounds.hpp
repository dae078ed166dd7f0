#pragma once

#include <cstdint>
#include "driver/input_file_stream.hpp"
#include "driver/output_file_stream.hpp"
#include <string>

#include "report/failure_tally.hpp"
#include "report/progress_line.hpp"

namespace strovane {

struct handling_failures {
    failure_tally create;
    failure_tally reopen;
    failure_tally close;
    failure_tally remove;

    void merge(const handling_failures& other) noexcept;
};

// The timed loop of the file-handling tests, on one thread and on each
// thread of a team alike: create `file_name` empty, open it once more for
// reading, close both (reading side first) and delete it, `rounds` times.
void handling_rounds(output_file_stream& out, input_file_stream& in, const char* file_name, std::uint64_t rounds,
                     handling_failures& failures, progress_counter& progress);

void diagnose_handling(const char* test, const std::string& file, const handling_failures& failures);

}  // namespace strovane
