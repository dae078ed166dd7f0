#pragma once

#include "driver/process_streams.hpp"
#include "single/bulk_transfer.hpp"
#include "single/byte_access.hpp"
#include "single/handling_rounds.hpp"

namespace strovane {

// Per-thread figures, indexed by the thread's number in its team. A thread
// writes only its own entries, once per run; entries of threads that did not
// run stay zero.
extern double thread_handling_start[max_thread_slots];
extern double thread_handling_end[max_thread_slots];
extern double thread_handling_secs[max_thread_slots];
extern double thread_handling_rate[max_thread_slots];

extern double thread_low_write_start[max_thread_slots];
extern double thread_low_write_end[max_thread_slots];
extern double thread_low_write_secs[max_thread_slots];
extern double thread_low_write_rate[max_thread_slots];
extern double thread_low_read_start[max_thread_slots];
extern double thread_low_read_end[max_thread_slots];
extern double thread_low_read_secs[max_thread_slots];
extern double thread_low_read_rate[max_thread_slots];

extern double thread_high_read_start[max_thread_slots];
extern double thread_high_read_end[max_thread_slots];
extern double thread_high_read_secs[max_thread_slots];
extern double thread_high_read_rate[max_thread_slots];
extern double thread_high_write_start[max_thread_slots];
extern double thread_high_write_end[max_thread_slots];
extern double thread_high_write_secs[max_thread_slots];
extern double thread_high_write_rate[max_thread_slots];

extern double total_handling_rate;
extern double total_low_write_rate;
extern double total_low_read_rate;
extern double total_high_write_rate;
extern double total_high_read_rate;

// What failed in each thread, copied from the thread's own tally once its
// timed work is over and summed after the region.
extern handling_failures thread_handling_failures[max_thread_slots];
extern byte_write_failures thread_low_write_failures[max_thread_slots];
extern byte_read_failures thread_low_read_failures[max_thread_slots];
extern bulk_read_failures thread_high_read_failures[max_thread_slots];
extern bulk_write_failures thread_high_write_failures[max_thread_slots];

}  // namespace strovane
