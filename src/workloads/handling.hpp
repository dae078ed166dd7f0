#pragma once

#include <cstdint>

#include "io/input_file_stream.hpp"
#include "io/output_file_stream.hpp"
#include "workloads/failure_tally.hpp"
#include "workloads/progress_counter.hpp"

namespace strovane {

namespace handling_failure {
enum : std::size_t { create, reopen, close, remove };
}

inline constexpr failure_table<4> handling_failure_table{{
    {"create", "", "failed creations", true},
    {"open", " for reading", "failed opens", true},
    {"close", "", "failed closes"},
    {"delete", "", "failed deletions", true},
}};

using handling_failures = failure_tallies<handling_failure_table>;
template <>
struct failures_of<layout::measure::handling> {
    using type = handling_failures;
};

// The timed loop of the file-handling tests, on one thread and on each
// thread of a team alike: create `file_name` empty, open it once more for
// reading, close both (reading side first) and delete it, `rounds` times.
void handling_rounds(output_file_stream& out, input_file_stream& in, const char* file_name, std::uint64_t rounds,
                     handling_failures& failures, progress_counter& progress);

// The file-handling loop's streams, one set for the single-thread phases
// and one for each thread of a team (see thread_streams).
struct handling_streams {
    output_file_stream output;
    input_file_stream input;

    void prepare() {
        output.prepare();
        input.prepare();
    }
};

}  // namespace strovane
