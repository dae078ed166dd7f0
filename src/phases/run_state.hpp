#pragma once

#include <span>

#include "phases/thread_results.hpp"
#include "report/failure_diagnostics.hpp"
#include "report/progress_line.hpp"
#include "workloads/progress_counter.hpp"
#include "workloads/thread_streams.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {

// The threads the machine gives a team: one per processor, within OpenMP's
// thread limit. A run keeps at most max_thread_slots of them.
int processor_team_size();

// What one run of the benchmark keeps from its start to its end. The run
// sequence makes it before anything is timed, so every stream, table and
// counter a timed loop touches exists already; the phases and the parallel
// regions only use it. A test makes a run of its own.
//
// It is a few megabytes (a slot of each table per possible thread): make it
// with std::make_unique.
class run_state {
public:
    // `team_size` threads run the parallel phases, at most max_thread_slots;
    // the diagnostics go to `errors`.
    run_state(int team_size, std::ostream& errors);
    run_state(const run_state&) = delete;
    run_state& operator=(const run_state&) = delete;

    const int team_size;

    thread_streams single_streams;
    // Indexed by thread slot, like every per-thread table below.
    thread_streams team_streams[max_thread_slots];

    // The single-thread phases' figures, set once per run; the team's
    // summaries divide their totals by these rates.
    measured_figures single;
    // A thread writes only its own entry, once per run; entries of threads
    // that did not run stay zero.
    thread_results team_results[max_thread_slots];

    progress_counters progress;
    progress_line status_line{progress};
    failure_diagnostics diagnostics;

    // The results of the team's threads, in thread order.
    std::span<thread_results> team() noexcept { return {team_results, static_cast<std::size_t>(team_size)}; }
    std::span<const thread_results> team() const noexcept {
        return {team_results, static_cast<std::size_t>(team_size)};
    }
};

}  // namespace strovane
