#pragma once

#include <cstdint>
#include <cstdlib>
#include "driver/input_file_stream.hpp"
#include "driver/output_file_stream.hpp"
#include <memory>
#include <string>

#include "report/failure_tally.hpp"

namespace strovane {

struct free_deleter {
    void operator()(void* memory) const noexcept { std::free(memory); }
};

// A whole file in memory, from the general-purpose allocator and not
// initialised before the read fills it.
using bulk_buffer = std::unique_ptr<char[], free_deleter>;

struct bulk_read_failures {
    failure_tally open;
    failure_tally size;
    failure_tally allocate;
    failure_tally read;
    failure_tally close;

    void merge(const bulk_read_failures& other) noexcept;
};

struct bulk_write_failures {
    failure_tally open;
    failure_tally write;
    failure_tally close;

    void merge(const bulk_write_failures& other) noexcept;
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

void diagnose_bulk_read(const char* test, const std::string& file, const bulk_read_failures& failures);
void diagnose_bulk_write(const char* test, const std::string& file, const bulk_write_failures& failures);

}  // namespace strovane
