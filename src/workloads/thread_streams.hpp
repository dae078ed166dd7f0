#pragma once

#include "workloads/access.hpp"
#include "workloads/bulk.hpp"
#include "workloads/handling.hpp"

namespace strovane {

// The scratch streams of one thread: the single-thread phases have one set,
// each thread of a team another, each section's named in its workload's
// header. They are built closed together with the run, before anything is
// timed, and only opened and closed by the phases, so no timed loop ever
// builds a stream object. Each stream has cache lines of its own (see
// file_stream).
struct thread_streams {
    handling_streams handling;
    access_streams access;
    bulk_streams bulk;

    // Gives every stream its buffer, before anything is timed.
    void prepare() {
        handling.prepare();
        access.prepare();
        bulk.prepare();
    }
};

}  // namespace strovane
