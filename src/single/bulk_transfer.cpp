/*
 * Reads a whole file into memory, or writes a block of memory to a file, with one request each,
 * and tallies failures by step. The transfers leave their streams open, so the caller closes them
 * and counts that in the same tallies before the diagnose functions report. An early failure does
 * not throw: it is counted, and a read that cannot go on returns 0.
 */
#include "single/bulk_transfer.hpp"

#include <cerrno>

#include "report/failure_diagnostics.hpp"
#include "single/stream_operations.hpp"

namespace strovane {

void bulk_read_failures::merge(const bulk_read_failures& other) noexcept {
    open.merge(other.open);
    size.merge(other.size);
    allocate.merge(other.allocate);
    read.merge(other.read);
    close.merge(other.close);
}

void bulk_write_failures::merge(const bulk_write_failures& other) noexcept {
    open.merge(other.open);
    write.merge(other.write);
    close.merge(other.close);
}

std::int64_t bulk_read(input_file_stream& in, const char* file_name, bulk_buffer& buffer, bulk_read_failures& failures) {
    open_counted(in, file_name, failures.open);
    in.seekg(0, input_file_stream::seek_from::end);
    const std::int64_t bulk_file_size = in.tellg();
    in.seekg(0);
    if (bulk_file_size < 0) {
        // A failed open also ends up here with no position, but open_counted has dealt with it;
        // only an open file counts as a failed size query.
        if (in.is_open()) {
            failures.size.count(errno);
        }
        return 0;
    }
    buffer.reset(static_cast<char*>(std::malloc(static_cast<std::size_t>(bulk_file_size))));
    // malloc may return null for 0 bytes, so null is a failure only when the file has something to
    // hold.
    if (buffer == nullptr && bulk_file_size > 0) {
        failures.allocate.count(ENOMEM);
        return 0;
    }
    in.read(buffer.get(), bulk_file_size);
    const std::int64_t bytes_read = in.gcount();
    if (bytes_read != bulk_file_size) {
        // A bad stream has a system error to give; a file that merely ended sooner than its size
        // said has none, so a marker stands in.
        failures.read.count(in.bad() ? errno : early_end_of_file);
    }
    in.sync();
    return bytes_read;
}

void bulk_write(output_file_stream& out, const char* file_name, const char* data, std::int64_t size,
                bulk_write_failures& failures) {
    open_counted(out, file_name, failures.open);
    // With nothing to write, `data` may be null, as after a failed read; the file is still
    // created.
    if (size > 0) {
        out.write(data, size);
    }
    out.flush();
    // Tested once after the flush, so a failed write and a failed flush make one count, and a
    // failed open is not counted again as a write.
    if (out.is_open() && !out.good()) {
        failures.write.count(errno);
    }
}

void diagnose_bulk_read(const char* test, const std::string& file, const bulk_read_failures& failures) {
    diagnose(test, "open", file + " for reading", failures.open, "failed opens");
    diagnose(test, "find the size of", file, failures.size, "failed size queries");
    diagnose(test, "allocate a buffer for", file, failures.allocate, "failed allocations");
    diagnose(test, "read all of", file, failures.read, "short reads");
    diagnose(test, "close", file, failures.close, "failed closes");
}

void diagnose_bulk_write(const char* test, const std::string& file, const bulk_write_failures& failures) {
    diagnose(test, "create", file, failures.open, "failed creations");
    diagnose(test, "write", file, failures.write, "failed writes");
    diagnose(test, "close", file, failures.close, "failed closes");
}

}  // namespace strovane
