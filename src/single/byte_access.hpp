#pragma once

#include "driver/input_file_stream.hpp"
#include "driver/output_file_stream.hpp"
#include <ostream>
#include <string>

#include "report/failure_tally.hpp"
#include "report/progress_line.hpp"
#include "single/work_counts.hpp"

namespace strovane {

struct byte_write_failures {
    failure_tally open;
    failure_tally put;  // puts whose byte did not reach the system
    failure_tally seek;
    failure_tally close;

    void merge(const byte_write_failures& other) noexcept;
};

struct byte_read_failures {
    failure_tally open;
    failure_tally get;  // gets that delivered no byte where the file should have one
    failure_tally seek;
    failure_tally close;

    void merge(const byte_read_failures& other) noexcept;
};

// The timed work of a small-access write phase: create or truncate
// `file_name`, put counts.file_bytes bytes of 0x0B each flushed on its own,
// seek to 0 and then to the middle, and put the second half again the same
// way. The stream stays open.
void flushed_byte_writes(output_file_stream& out, const char* file_name, const access_counts& counts,
                         byte_write_failures& failures, progress_counter& progress);

// The timed work of a small-access read phase: open `file_name`, get every
// byte up to the end of the file, each get followed by a synchronise
// request, then get the second half again the same way. When the open fails
// the console gets "Unable to open file" at once. The stream stays open.
void buffered_byte_reads(input_file_stream& in, const char* file_name, const access_counts& counts, std::ostream& console,
                         byte_read_failures& failures, progress_counter& progress);

void diagnose_byte_writes(const char* test, const std::string& file, const byte_write_failures& failures);
void diagnose_byte_reads(const char* test, const std::string& file, const byte_read_failures& failures);

}  // namespace strovane
