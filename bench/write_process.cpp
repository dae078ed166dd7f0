// One process, one timed phase of flushed one-byte writes at the program's
// own counts (25165824 writes on a 16 MiB file): either the benchmark's
// small-access write or a plain write(2) loop doing the same calls. Prints
// the seconds between the two clock reads and the processor time the
// process used meanwhile (user and system). bench/compare-whole-process runs
// it as whole processes, which the in-process benchmark cannot show: a cold
// process, its own code layout, nothing else warm.
//
//   strovane_write_process kernel|raw FILE

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "raw_loops.hpp"
#include "workloads/access.hpp"
#include "workloads/progress_counter.hpp"
#include "workloads/thread_streams.hpp"
#include "workloads/time_phase.hpp"

namespace {

double processor_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "kernel") != 0 && std::strcmp(argv[1], "raw") != 0)) {
        std::fputs("usage: strovane_write_process kernel|raw FILE\n", stderr);
        return 2;
    }
    const char* file_name = argv[2];
    const strovane::access_counts counts{};
    bool failed = false;
    strovane::phase_figures figures;
    // Built before anything is timed, as the program's run object builds its
    // streams and counters.
    const auto streams = std::make_unique<strovane::thread_streams>();
    const auto progress = std::make_unique<strovane::progress_counters>();
    const double processor_start = processor_seconds();
    if (std::strcmp(argv[1], "kernel") == 0) {
        strovane::access_write_failures failures;
        figures = strovane::time_phase(counts.accesses(), [&] {
            strovane::access_write(streams->access.output, file_name, counts, failures, (*progress)[0]);
        });
        streams->access.output.close();
        for (const strovane::failure_tally& tally : failures.tally) {
            failed = failed || static_cast<bool>(tally);
        }
    } else {
        int out = -1;
        figures = strovane::time_phase(counts.accesses(), [&] {
            out = strovane::bench::raw_byte_writes_left_open(file_name, counts.file_bytes, counts.second_pass_bytes);
        });
        failed = out < 0 || ::close(out) != 0;
    }
    const double processor_used = processor_seconds() - processor_start;
    if (failed) {
        std::fprintf(stderr, "strovane_write_process: the writes to %s failed\n", file_name);
        return 1;
    }
    std::printf("%.6f %.6f\n", figures.seconds, processor_used);
    return 0;
}
