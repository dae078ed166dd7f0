#pragma once

#include "io/input_file_stream.hpp"
#include "io/output_file_stream.hpp"
#include "workloads/failure_tally.hpp"
#include "workloads/progress_counter.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {

namespace access_write_failure {
enum : std::size_t { open, put, seek, close };
}

// After a failed open every put fails too; the open is the reason told.
inline constexpr failure_table<4> access_write_failure_table{
    {
        {"open", " for writing", "failed opens", true},
        {"write", "", "failed puts"},  // puts whose byte did not reach the system
        {"seek in", "", "failed seeks"},
        {"close", "", "failed closes"},
    },
    access_write_failure::put,
};

using access_write_failures = failure_tallies<access_write_failure_table>;
template <>
struct failures_of<layout::measure::access_write> {
    using type = access_write_failures;
};

namespace access_read_failure {
enum : std::size_t { open, get, seek, close };
}

inline constexpr failure_table<4> access_read_failure_table{
    {
        {"open", " for reading", "failed opens", true},
        {"read", "", "failed gets", true},  // gets that delivered no byte where the file should have one
        {"seek in", "", "failed seeks"},
        {"close", "", "failed closes"},
    },
    access_read_failure::get,
};

using access_read_failures = failure_tallies<access_read_failure_table>;
template <>
struct failures_of<layout::measure::access_read> {
    using type = access_read_failures;
};

// The timed work of a small-access write phase: create or truncate
// `file_name`, put counts.file_bytes bytes of 0x0B each flushed on its own,
// seek to 0 and then to the middle, and put the second half again the same
// way. The stream stays open.
void access_write(output_file_stream& out, const char* file_name, const access_counts& counts,
                  access_write_failures& failures, progress_counter& progress);

// The timed work of a small-access read phase: open `file_name`, get every
// byte up to the end of the file, each get followed by a synchronise
// request, then get the second half again the same way. A failed open shows
// in failures[access_read_failure::open]. The stream stays open.
void access_read(input_file_stream& in, const char* file_name, const access_counts& counts,
                 access_read_failures& failures, progress_counter& progress);

// The small accesses' streams on their file: the writer stays open over
// the bulk copy, and the reader is the bulk read's too, byte by byte and
// then whole.
struct access_streams {
    output_file_stream output;
    input_file_stream input;

    void prepare() {
        output.prepare();
        input.prepare();
    }
};

}  // namespace strovane
