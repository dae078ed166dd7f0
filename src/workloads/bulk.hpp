#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "io/input_file_stream.hpp"
#include "io/output_file_stream.hpp"
#include "workloads/failure_tally.hpp"

namespace strovane {

struct free_deleter {
    void operator()(void* memory) const noexcept { std::free(memory); }
};

// A whole file in memory, from the general-purpose allocator and not
// initialised before the read fills it.
using bulk_buffer = std::unique_ptr<char[], free_deleter>;

namespace bulk_read_failure {
enum : std::size_t { open, size, allocate, read, close };
}

inline constexpr failure_table<5> bulk_read_failure_table{{
    {"open", " for reading", "failed opens", true},
    {"find the size of", "", "failed size queries"},
    {"allocate a buffer for", "", "failed allocations"},
    {"read all of", "", "short reads", true},
    {"close", "", "failed closes"},
}};

using bulk_read_failures = failure_tallies<bulk_read_failure_table>;
template <>
struct failures_of<layout::measure::bulk_read> {
    using type = bulk_read_failures;
};

namespace bulk_write_failure {
enum : std::size_t { create, write, close };
}

inline constexpr failure_table<3> bulk_write_failure_table{{
    {"create", "", "failed creations", true},
    {"write", "", "failed writes"},
    {"close", "", "failed closes"},
}};

using bulk_write_failures = failure_tallies<bulk_write_failure_table>;
template <>
struct failures_of<layout::measure::bulk_write> {
    using type = bulk_write_failures;
};

// The timed work of a bulk read: open `file_name`, find its size from the
// end position, allocate a buffer of that size, read the file with one
// request and make one synchronise request. Nothing is allocated or read when
// the size cannot be found. The stream stays open. Returns the bytes that
// actually arrived.
std::int64_t bulk_read(input_file_stream& in, const char* file_name, bulk_buffer& buffer, bulk_read_failures& failures);

// The timed work of a bulk write: create or truncate `file_name`, write
// `size` bytes with one request and flush them to the system. The stream
// stays open.
void bulk_write(output_file_stream& out, const char* file_name, const char* data, std::int64_t size,
                bulk_write_failures& failures);

// The bulk copy's writer; the bulk read reads through the small accesses'
// reader.
struct bulk_streams {
    output_file_stream output;

    void prepare() { output.prepare(); }
};

}  // namespace strovane
