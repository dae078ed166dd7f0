/*
 * Moves a whole file into memory and back out, one request each way, tallying failures by step and
 * leaving the streams open.
 */
#include "workloads/bulk.hpp"

#include <cerrno>

#include "workloads/counted_operations.hpp"

namespace strovane {

std::int64_t bulk_read(input_file_stream& in, const char* file_name, bulk_buffer& buffer,
                       bulk_read_failures& failures) {
    open_counted(in, file_name, failures[bulk_read_failure::open]);
    in.seekg(0, input_file_stream::seek_from::end);
    const std::int64_t bulk_file_size = in.tellg();
    in.seekg(0);
    if (bulk_file_size < 0) {
        // A failed open also ends here but is already tallied, so only an open stream counts as a
        // size failure.
        if (in.is_open()) {
            failures[bulk_read_failure::size].count(errno);
        }
        return 0;
    }
    buffer.reset(static_cast<char*>(std::malloc(static_cast<std::size_t>(bulk_file_size))));
    // malloc(0) may return null, so an empty file is no allocation failure.
    if (buffer == nullptr && bulk_file_size > 0) {
        failures[bulk_read_failure::allocate].count(ENOMEM);
        return 0;
    }
    in.read(buffer.get(), bulk_file_size);
    const std::int64_t bytes_read = in.gcount();
    if (bytes_read != bulk_file_size) {
        // A file cut from 100 bytes to 60 after sizing leaves no system error, hence
        // early_end_of_file instead of a stale errno.
        failures[bulk_read_failure::read].count(in.bad() ? errno : early_end_of_file);
    }
    in.sync();
    return bytes_read;
}

void bulk_write(output_file_stream& out, const char* file_name, const char* data, std::int64_t size,
                bulk_write_failures& failures) {
    open_counted(out, file_name, failures[bulk_write_failure::create]);
    if (size > 0) {
        out.write(data, size);
    }
    out.flush();
    // Tested after the flush, so a failed write and flush count once together.
    if (out.is_open() && !out.good()) {
        failures[bulk_write_failure::write].count(errno);
    }
}

}  // namespace strovane
