// Each timed kernel of the benchmark next to the plain system-call loop doing
// the same work, on one thread (/0) and in a team of one thread per
// processor (/1). The summary gives raw time / kernel time: 1 means the
// streams cost nothing over the system calls, 0.95 means the kernel is 5 %
// slower.
//
// Runs in the current directory, like the benchmark itself, and removes the
// files it made.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "phases/run_state.hpp"
#include "platform/clock.hpp"
#include "raw_loops.hpp"
#include "report/progress_line.hpp"
#include "workloads/access.hpp"
#include "workloads/bulk.hpp"
#include "workloads/handling.hpp"
#include "workloads/scratch_file_names.hpp"
#include "workloads/work_counts.hpp"

namespace strovane::bench {
namespace {

constexpr std::uint64_t bench_rounds = 4096;
constexpr access_counts bench_access{.file_bytes = 131072, .second_pass_bytes = 65536};

// The kernels and the raw loops each work on files of their own, so neither
// side's open truncates what the other side has just written.
struct thread_files {
    std::string scratch;
    std::string copy;
    std::string raw_scratch;
    std::string raw_copy;
};

// What every kernel and raw loop works with: the run object the benchmark's
// own phases use (its streams and progress counters per thread slot), the
// file names of each slot and the data the bulk writes copy.
struct bench_state {
    std::unique_ptr<run_state> run;
    std::vector<thread_files> files;
    std::vector<char> bulk_data = std::vector<char>(bulk_bytes, 0x0B);
};

// `work(slot)` once on this thread (team == false), or once on every thread
// of an OpenMP team, as the benchmark's parallel regions do.
template <typename Work>
void on_team(bool team, bench_state& bench, const Work& work) {
    if (team) {
#pragma omp parallel
        work(bench, omp_get_thread_num());
    } else {
        work(bench, 0);
    }
}

void prepare_scratch_files(bench_state& bench) {
#pragma omp parallel
    {
        const int slot = omp_get_thread_num();
        for (const std::string* name : {&bench.files[slot].scratch, &bench.files[slot].raw_scratch}) {
            raw_bulk_write(name->c_str(), bench.bulk_data.data(), static_cast<std::int64_t>(bench.bulk_data.size()));
        }
    }
}

void handling_kernel(bench_state& bench, int slot) {
    thread_streams& streams = bench.run->team_streams[slot];
    handling_failures failures;
    handling_rounds(streams.handling.output, streams.handling.input, bench.files[slot].scratch.c_str(), bench_rounds,
                    failures, bench.run->progress[slot]);
}

void handling_raw(bench_state& bench, int slot) {
    raw_handling_rounds(bench.files[slot].raw_scratch.c_str(), bench_rounds);
}

void byte_writes_kernel(bench_state& bench, int slot) {
    thread_streams& streams = bench.run->team_streams[slot];
    access_write_failures failures;
    access_write(streams.access.output, bench.files[slot].scratch.c_str(), bench_access, failures,
                 bench.run->progress[slot]);
    streams.access.output.close();
}

void byte_writes_raw(bench_state& bench, int slot) {
    raw_byte_writes(bench.files[slot].raw_scratch.c_str(), bench_access.file_bytes, bench_access.second_pass_bytes);
}

void byte_reads_kernel(bench_state& bench, int slot) {
    thread_streams& streams = bench.run->team_streams[slot];
    access_read_failures failures;
    access_read(streams.access.input, bench.files[slot].scratch.c_str(), bench_access, failures,
                bench.run->progress[slot]);
    streams.access.input.close();
}

void bulk_read_kernel(bench_state& bench, int slot) {
    thread_streams& streams = bench.run->team_streams[slot];
    bulk_buffer buffer;
    bulk_read_failures failures;
    bulk_read(streams.access.input, bench.files[slot].scratch.c_str(), buffer, failures);
    streams.access.input.close();
}

void bulk_read_raw(bench_state& bench, int slot) { raw_bulk_read(bench.files[slot].raw_scratch.c_str()); }

void bulk_write_kernel(bench_state& bench, int slot) {
    thread_streams& streams = bench.run->team_streams[slot];
    const auto size = static_cast<std::int64_t>(bench.bulk_data.size());
    bulk_write_failures failures;
    bulk_write(streams.bulk.output, bench.files[slot].copy.c_str(), bench.bulk_data.data(), size, failures);
    streams.bulk.output.close();
}

void bulk_write_raw(bench_state& bench, int slot) {
    const auto size = static_cast<std::int64_t>(bench.bulk_data.size());
    raw_bulk_write(bench.files[slot].raw_copy.c_str(), bench.bulk_data.data(), size);
}

using work = void (*)(bench_state& bench, int slot);

// Every iteration runs the kernel and then the raw loop, so both see the
// same moment of a shared, noisy machine. The reported time is the kernel's;
// the counters carry the raw loop's time and raw / kernel.
void kernel_against_raw(benchmark::State& state, bench_state* bench, work kernel, work raw, bool needs_scratch_files) {
    const bool team = state.range(0) != 0;
    if (needs_scratch_files) {
        prepare_scratch_files(*bench);
    }
    double kernel_seconds = 0;
    double raw_seconds = 0;
    for (auto _ : state) {
        const double start = monotonic_seconds();
        on_team(team, *bench, kernel);
        const double middle = monotonic_seconds();
        if (raw != nullptr) {
            on_team(team, *bench, raw);
        }
        const double end = monotonic_seconds();
        state.SetIterationTime(middle - start);
        kernel_seconds += middle - start;
        raw_seconds += end - middle;
    }
    if (raw != nullptr) {
        state.counters["raw_ms"] = benchmark::Counter(raw_seconds * 1000.0 / static_cast<double>(state.iterations()));
        state.counters["raw/kernel"] = raw_seconds / kernel_seconds;
    }
}

// The flushed writes with the progress line drawn (to /dev/null, by its own
// thread) against the same writes with no line at all; "raw/kernel" is then
// time without / time with.
void progress_cost(benchmark::State& state, bench_state* bench) {
    const bool team = state.range(0) != 0;
    const int threads = team ? omp_get_max_threads() : 1;
    const int null_device = open("/dev/null", O_WRONLY);
    std::ostringstream ignored_console;
    report_sink ignored_sink{ignored_console};
    double with_line = 0;
    double without_line = 0;
    for (auto _ : state) {
        bench->run->status_line.start(null_device, ignored_sink);
        bench->run->status_line.begin_phase("flushed byte writes", bench_access.accesses(), threads);
        const double start = monotonic_seconds();
        on_team(team, *bench, byte_writes_kernel);
        const double middle = monotonic_seconds();
        bench->run->status_line.end_phase();
        bench->run->status_line.stop();
        const double restart = monotonic_seconds();
        on_team(team, *bench, byte_writes_kernel);
        const double end = monotonic_seconds();
        state.SetIterationTime(middle - start);
        with_line += middle - start;
        without_line += end - restart;
    }
    close(null_device);
    state.counters["raw/kernel"] = without_line / with_line;
}

// Keeps the median ratio of every benchmark for the summary.
class median_collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ratios;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto ratio = run.counters.find("raw/kernel");
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && ratio != run.counters.end()) {
                ratios[run.run_name.function_name + "/" + run.run_name.args] = ratio->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

constexpr int repetitions = 5;

void register_pair(bench_state& bench, const char* name, work kernel, work raw, bool needs_scratch_files) {
    for (const int team : {0, 1}) {
        benchmark::RegisterBenchmark(name, kernel_against_raw, &bench, kernel, raw, needs_scratch_files)
            ->Arg(team)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
    }
}

}  // namespace
}  // namespace strovane::bench

int main(int argc, char** argv) {
    using namespace strovane::bench;
    const int threads = omp_get_max_threads();
    bench_state bench;
    bench.run = std::make_unique<strovane::run_state>(threads, std::cerr);
    for (int slot = 0; slot < threads; ++slot) {
        char copy_name[strovane::thread_file_name_size];
        strovane::format_thread_file_name(copy_name, slot, strovane::bulk_copy_ending);
        const std::string name = copy_name;
        bench.files.push_back({name + ".tmp", name, name + ".raw.tmp", name + ".raw"});
    }
    register_pair(bench, "file handling", handling_kernel, handling_raw, false);
    register_pair(bench, "flushed byte writes", byte_writes_kernel, byte_writes_raw, false);
    // The same loop on both sides: how far from 1 the noise alone moves a ratio.
    register_pair(bench, "raw against raw", byte_writes_raw, byte_writes_raw, false);
    register_pair(bench, "buffered byte reads", byte_reads_kernel, nullptr, false);
    for (const int team : {0, 1}) {
        benchmark::RegisterBenchmark("progress line drawn", progress_cost, &bench)
            ->Arg(team)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
    }
    register_pair(bench, "bulk read", bulk_read_kernel, bulk_read_raw, true);
    register_pair(bench, "bulk write", bulk_write_kernel, bulk_write_raw, false);

    benchmark::Initialize(&argc, argv);
    median_collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nraw time / kernel time (median of %d runs), team of %d thread(s):\n", repetitions, threads);
    for (const auto& [name, ratio] : reporter.ratios) {
        std::printf("  %-24s %.3f\n", name.c_str(), ratio);
    }
    for (const thread_files& names : bench.files) {
        for (const std::string* name : {&names.scratch, &names.copy, &names.raw_scratch, &names.raw_copy}) {
            std::remove(name->c_str());
        }
    }
    return 0;
}
