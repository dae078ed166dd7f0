#include "single/byte_access.hpp"

#include <cerrno>

#include "report/failure_diagnostics.hpp"
#include "report/report_line.hpp"
#include "single/stream_operations.hpp"

namespace strovane {
namespace {

// `done` counts the phase's accesses for the progress line.
void put_flushed_bytes(output_file_stream& out, std::uint64_t count, failure_tally& failed_puts,
                       progress_tally& progress, std::uint64_t& done) {
    for (std::uint64_t index = 0; index < count; ++index) {
        out.put(written_byte);
        out.flush();
        if (!out.good()) {
            failed_puts.count(errno);
        }
        progress.note(++done);
    }
}

void get_synced_bytes(input_file_stream& in, std::uint64_t count, failure_tally& failed_gets, progress_tally& progress,
                      std::uint64_t& done) {
    for (std::uint64_t index = 0; index < count; ++index) {
        in.get();
        in.sync();
        if (!in.good()) {
            failed_gets.count(in.bad() ? errno : early_end_of_file);
        }
        progress.note(++done);
    }
}

}  // namespace

void byte_write_failures::merge(const byte_write_failures& other) noexcept {
    open.merge(other.open);
    put.merge(other.put);
    seek.merge(other.seek);
    close.merge(other.close);
}

void byte_read_failures::merge(const byte_read_failures& other) noexcept {
    open.merge(other.open);
    get.merge(other.get);
    seek.merge(other.seek);
    close.merge(other.close);
}

void flushed_byte_writes(output_file_stream& out, const char* file_name, const access_counts& counts,
                         byte_write_failures& failures, progress_counter& progress) {
    progress_tally tally(progress);
    std::uint64_t done = 0;
    open_counted(out, file_name, failures.open);
    put_flushed_bytes(out, counts.file_bytes, failures.put, tally, done);
    seek_counted(out, 0, failures.seek);
    seek_counted(out, static_cast<std::int64_t>(counts.second_pass_bytes), failures.seek);
    put_flushed_bytes(out, counts.second_pass_bytes, failures.put, tally, done);
    tally.finish(done);
}

void buffered_byte_reads(input_file_stream& in, const char* file_name, const access_counts& counts, std::ostream& console,
                         byte_read_failures& failures, progress_counter& progress) {
    progress_tally tally(progress);
    std::uint64_t done = 0;
    open_counted(in, file_name, failures.open);
    seek_counted(in, 0, failures.seek);
    if (in.is_open()) {
        // good() rather than "not at end of file": a stream that fails for
        // another reason (a read error, a directory under the file's name)
        // never reaches the end of the file and would spin here for ever.
        while (in.good()) {
            in.get();
            in.sync();
            tally.note(++done);
        }
        if (in.bad()) {
            failures.get.count(errno);
        }
        in.clear();
    } else {
        // Threads of a team can get here together; the line goes to the
        // console in one piece, as every other report line does.
#pragma omp critical
        report_line(console, "Unable to open file");
    }
    seek_counted(in, 0, failures.seek);
    seek_counted(in, static_cast<std::int64_t>(counts.second_pass_bytes), failures.seek);
    get_synced_bytes(in, counts.second_pass_bytes, failures.get, tally, done);
    tally.finish(done);
}

void diagnose_byte_writes(const char* test, const std::string& file, const byte_write_failures& failures) {
    if (failures.open) {
        // Every put fails after a failed open; the open is the reason.
        failure_tally puts = failures.put;
        puts.first_error = failures.open.first_error;
        diagnose(test, "open", file + " for writing", puts, "failed puts");
        return;
    }
    diagnose(test, "write", file, failures.put, "failed puts");
    diagnose(test, "seek in", file, failures.seek, "failed seeks");
    diagnose(test, "close", file, failures.close, "failed closes");
}

void diagnose_byte_reads(const char* test, const std::string& file, const byte_read_failures& failures) {
    if (failures.open) {
        failure_tally gets = failures.get;
        gets.first_error = failures.open.first_error;
        diagnose(test, "open", file + " for reading", gets, "failed gets");
        return;
    }
    diagnose(test, "read", file, failures.get, "failed gets");
    diagnose(test, "seek in", file, failures.seek, "failed seeks");
    diagnose(test, "close", file, failures.close, "failed closes");
}

}  // namespace strovane
