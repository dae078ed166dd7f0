#include "workloads/access.hpp"

#include <cerrno>

#include "workloads/counted_operations.hpp"

namespace strovane {
namespace {

// The byte loops go in runs of calls up to the next progress store, so that
// each byte costs its call and the loop, and a failure is tallied where the
// run stops on it. `done` counts the phase's accesses for the progress line.

std::uint64_t run_to_next_store(std::uint64_t left, std::uint64_t done) {
    const std::uint64_t to_store = progress_step - done % progress_step;
    return left < to_store ? left : to_store;
}

void put_flushed_bytes(output_file_stream& out, std::uint64_t count, failure_tally& failed_puts,
                       progress_tally& progress, std::uint64_t& done) {
    std::uint64_t index = 0;
    while (index < count) {
        std::uint64_t made = out.put_flushed(written_byte, run_to_next_store(count - index, done));
        if (made == 0) {
            // A stream unfit for writing: each put and flush fails, and
            // counts, on its own.
            out.put(written_byte);
            out.flush();
            made = 1;
        }
        if (!out.good()) {
            failed_puts.count(errno);
        }
        index += made;
        done += made;
        progress.note(done);
    }
}

void get_synced_bytes(input_file_stream& in, std::uint64_t count, failure_tally& failed_gets, progress_tally& progress,
                      std::uint64_t& done) {
    std::uint64_t index = 0;
    while (index < count) {
        const std::uint64_t made = in.get_synced(run_to_next_store(count - index, done));
        if (!in.good()) {
            failed_gets.count(in.bad() ? errno : early_end_of_file);
        }
        index += made;
        done += made;
        progress.note(done);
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
            done += in.get_synced(run_to_next_store(~std::uint64_t{0}, done));
            tally.note(done);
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
