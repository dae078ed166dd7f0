// One measured loop of the benchmark, or the plain C loop doing the same
// system calls, run COUNT times on one thread or on each thread of an OpenMP
// team of one thread per processor, for bench/instruction-counts: callgrind
// counts the whole process at COUNT and at twice COUNT, and the difference
// is the loop's own cost, start-up and exit cancelling out.
//
//   strovane_instruction_loops LOOP SIDE PASS COUNT
//
//   LOOP   handling | write | get | bulk-read | bulk-write
//   SIDE   program | plain
//   PASS   single | parallel
//
// The program side runs the workloads on a run object's streams, as the
// phases do, and with the status line drawn when standard error is a
// terminal, as the program does. Prints "operations allocations": the
// operations done (by all threads) and the allocations made inside the
// loops, counted by this file's own malloc.

#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "phases/run_state.hpp"
#include "platform/system_file.hpp"
#include "raw_loops.hpp"
#include "workloads/access.hpp"
#include "workloads/bulk.hpp"
#include "workloads/handling.hpp"

extern "C" void* __libc_malloc(std::size_t size);  // NOLINT: glibc's own, under the one replaced here

namespace {

// Set by each thread around its measured loop alone.
thread_local bool counting = false;
std::atomic<std::uint64_t> allocations{0};

}  // namespace

// Every allocation of the process passes here, C++'s included (libstdc++'s
// operator new calls malloc).
extern "C" void* malloc(std::size_t size) {
    if (counting) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return __libc_malloc(size);
}

namespace {

using namespace strovane;

enum class loop_kind { handling, write, get, bulk_read, bulk_write };

struct loop_choice {
    const char* name;
    loop_kind kind;
};

constexpr loop_choice loops[] = {{"handling", loop_kind::handling},
                                 {"write", loop_kind::write},
                                 {"get", loop_kind::get},
                                 {"bulk-read", loop_kind::bulk_read},
                                 {"bulk-write", loop_kind::bulk_write}};

// The bulk loops move a small file: what is counted is the code around the
// calls, which the size does not change.
constexpr std::int64_t bulk_file_bytes = 4096;

std::string file_for(int thread_slot) { return "instruction-loops-" + std::to_string(thread_slot) + ".tmp"; }

void make_file(const std::string& name, std::int64_t bytes) {
    const int out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, '\x0B');
    for (std::int64_t left = bytes; left > 0; left -= 4096) {
        if (::write(out, block.data(), static_cast<std::size_t>(left < 4096 ? left : 4096)) < 0) {
            break;
        }
    }
    ::close(out);
}

// A plain buffered reader, as a C programmer would write getc over read(2).
struct plain_reader {
    int handle = -1;
    char buffer[file_stream_buffer_size];
    std::int64_t next = 0;
    std::int64_t end = 0;

    int get() {
        if (next == end) {
            const ssize_t got = ::read(handle, buffer, sizeof buffer);
            if (got <= 0) {
                return -1;
            }
            next = 0;
            end = got;
        }
        keep_in_register(buffer[next]);  // as the program's gets hold each byte
        return static_cast<unsigned char>(buffer[next++]);
    }
};

void plain_gets(const char* name, std::uint64_t second_pass_bytes) {
    auto reader = std::make_unique<plain_reader>();
    reader->handle = ::open(name, O_RDONLY);
    while (reader->get() >= 0) {}
    ::lseek(reader->handle, 0, SEEK_SET);
    ::lseek(reader->handle, static_cast<off_t>(second_pass_bytes), SEEK_SET);
    reader->next = reader->end = 0;
    for (std::uint64_t index = 0; index < second_pass_bytes; ++index) {
        if (reader->get() < 0) {
            break;
        }
    }
    ::close(reader->handle);
}

// Operations one thread does for COUNT.
std::uint64_t operations(loop_kind kind, std::uint64_t count) {
    return kind == loop_kind::write || kind == loop_kind::get ? count + count / 2 : count;
}

// What a thread prepares before the loops: the file it reads.
void prepare(loop_kind kind, int thread_slot, std::uint64_t count) {
    if (kind == loop_kind::get) {
        make_file(file_for(thread_slot), static_cast<std::int64_t>(count));
    } else if (kind == loop_kind::bulk_read) {
        make_file(file_for(thread_slot), bulk_file_bytes);
    }
}

void run_program_loop(run_state& run, loop_kind kind, int thread_slot, bool single, std::uint64_t count,
                      const char* data) {
    thread_streams& streams = single ? run.single_streams : run.team_streams[thread_slot];
    const std::string name = file_for(thread_slot);
    progress_counter& progress = run.progress[thread_slot];
    const access_counts counts{.file_bytes = count, .second_pass_bytes = count / 2};
    counting = true;
    switch (kind) {
        case loop_kind::handling: {
            handling_failures failures;
            handling_rounds(streams.handling.output, streams.handling.input, name.c_str(), count, failures, progress);
            break;
        }
        case loop_kind::write: {
            access_write_failures failures;
            access_write(streams.access.output, name.c_str(), counts, failures, progress);
            streams.access.output.close();
            break;
        }
        case loop_kind::get: {
            access_read_failures failures;
            access_read(streams.access.input, name.c_str(), counts, failures, progress);
            streams.access.input.close();
            break;
        }
        case loop_kind::bulk_read:
            for (std::uint64_t call = 0; call < count; ++call) {
                bulk_buffer buffer;
                bulk_read_failures failures;
                bulk_read(streams.access.input, name.c_str(), buffer, failures);
                streams.access.input.close();
            }
            break;
        case loop_kind::bulk_write:
            for (std::uint64_t call = 0; call < count; ++call) {
                bulk_write_failures failures;
                bulk_write(streams.bulk.output, name.c_str(), data, bulk_file_bytes, failures);
                streams.bulk.output.close();
                ::unlink(name.c_str());  // each call makes the copy anew, as a run in a fresh folder does
            }
            break;
    }
    counting = false;
}

void run_plain_loop(loop_kind kind, int thread_slot, std::uint64_t count, const char* data) {
    const std::string name = file_for(thread_slot);
    counting = true;
    switch (kind) {
        case loop_kind::handling:
            bench::raw_handling_rounds(name.c_str(), count);
            break;
        case loop_kind::write:
            bench::raw_byte_writes(name.c_str(), count, count / 2);
            break;
        case loop_kind::get:
            plain_gets(name.c_str(), count / 2);
            break;
        case loop_kind::bulk_read:
            for (std::uint64_t call = 0; call < count; ++call) {
                bench::raw_bulk_read(name.c_str());
            }
            break;
        case loop_kind::bulk_write:
            for (std::uint64_t call = 0; call < count; ++call) {
                bench::raw_bulk_write(name.c_str(), data, bulk_file_bytes);
                ::unlink(name.c_str());
            }
            break;
    }
    counting = false;
}

}  // namespace

int main(int argc, char** argv) {
    const loop_choice* loop = nullptr;
    for (const loop_choice& each : loops) {
        if (argc == 5 && std::strcmp(argv[1], each.name) == 0) {
            loop = &each;
        }
    }
    const bool program = argc == 5 && std::strcmp(argv[2], "program") == 0;
    const bool plain = argc == 5 && std::strcmp(argv[2], "plain") == 0;
    const bool single = argc == 5 && std::strcmp(argv[3], "single") == 0;
    const bool parallel = argc == 5 && std::strcmp(argv[3], "parallel") == 0;
    char* count_end = nullptr;
    const std::uint64_t count = argc == 5 ? std::strtoull(argv[4], &count_end, 10) : 0;
    if (loop == nullptr || !(program || plain) || !(single || parallel) || count == 0 || *count_end != '\0') {
        std::fputs(
            "usage: strovane_instruction_loops handling|write|get|bulk-read|bulk-write program|plain "
            "single|parallel COUNT\n",
            stderr);
        return 2;
    }
    const int team = parallel ? processor_team_size() : 1;
    const auto run = std::make_unique<run_state>(team, std::cerr);
    // As the program: the status line's thread exists from the start when
    // standard error is a terminal, and draws during every phase.
    report_sink console(std::cout);
    if (program && ::isatty(STDERR_FILENO) != 0) {
        run->status_line.start(STDERR_FILENO, console);
    }
    const std::string data(bulk_file_bytes, '\x0B');
    for (int slot = 0; slot < team; ++slot) {
        prepare(loop->kind, slot, count);
    }
    run->status_line.begin_phase(loop->name, operations(loop->kind, count), team);
    if (single) {
        program ? run_program_loop(*run, loop->kind, 0, true, count, data.data())
                : run_plain_loop(loop->kind, 0, count, data.data());
    } else {
#pragma omp parallel num_threads(team)
        {
            const int slot = omp_get_thread_num();
            program ? run_program_loop(*run, loop->kind, slot, false, count, data.data())
                    : run_plain_loop(loop->kind, slot, count, data.data());
        }
    }
    run->status_line.end_phase();
    run->status_line.stop();
    for (int slot = 0; slot < team; ++slot) {
        ::unlink(file_for(slot).c_str());
    }
    std::printf("%llu %llu\n", static_cast<unsigned long long>(operations(loop->kind, count) * team),
                static_cast<unsigned long long>(allocations.load()));
    return 0;
}
