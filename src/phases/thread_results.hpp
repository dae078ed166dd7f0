#pragma once

#include "report/per_measure.hpp"
#include "workloads/access.hpp"
#include "workloads/bulk.hpp"
#include "workloads/handling.hpp"

namespace strovane {

// What failed in one thread, copied from its own tallies once its timed work
// is over.
struct thread_failures {
    handling_failures handling;
    access_write_failures access_write;
    access_read_failures access_read;
    bulk_read_failures bulk_read;
    bulk_write_failures bulk_write;
};

// One thread's figures and failures. Each slot has cache lines of its own, so
// a thread storing its figures never touches a line another thread is using.
struct alignas(128) thread_results {
    measured_figures figures;
    thread_failures failures;
};

}  // namespace strovane
