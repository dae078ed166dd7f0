#include "workloads/access.hpp"

#include <cerrno>

#include "workloads/counted_operations.hpp"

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

void access_write(output_file_stream& out, const char* file_name, const access_counts& counts,
                  access_write_failures& failures, progress_counter& progress) {
    progress_tally tally(progress);
    std::uint64_t done = 0;
    open_counted(out, file_name, failures[access_write_failure::open]);
    put_flushed_bytes(out, counts.file_bytes, failures[access_write_failure::put], tally, done);
    seek_counted(out, 0, failures[access_write_failure::seek]);
    seek_counted(out, static_cast<std::int64_t>(counts.second_pass_bytes), failures[access_write_failure::seek]);
    put_flushed_bytes(out, counts.second_pass_bytes, failures[access_write_failure::put], tally, done);
    tally.finish(done);
}

void access_read(input_file_stream& in, const char* file_name, const access_counts& counts,
                 access_read_failures& failures, progress_counter& progress) {
    progress_tally tally(progress);
    std::uint64_t done = 0;
    open_counted(in, file_name, failures[access_read_failure::open]);
    seek_counted(in, 0, failures[access_read_failure::seek]);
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
            failures[access_read_failure::get].count(errno);
        }
        in.clear();
    }
    seek_counted(in, 0, failures[access_read_failure::seek]);
    seek_counted(in, static_cast<std::int64_t>(counts.second_pass_bytes), failures[access_read_failure::seek]);
    get_synced_bytes(in, counts.second_pass_bytes, failures[access_read_failure::get], tally, done);
    tally.finish(done);
}

}  // namespace strovane
