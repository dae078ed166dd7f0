#include "parallel/thread_tables.hpp"

namespace strovane {

double thread_handling_start[max_thread_slots];
double thread_handling_end[max_thread_slots];
double thread_handling_secs[max_thread_slots];
double thread_handling_rate[max_thread_slots];

double thread_low_write_start[max_thread_slots];
double thread_low_write_end[max_thread_slots];
double thread_low_write_secs[max_thread_slots];
double thread_low_write_rate[max_thread_slots];
double thread_low_read_start[max_thread_slots];
double thread_low_read_end[max_thread_slots];
double thread_low_read_secs[max_thread_slots];
double thread_low_read_rate[max_thread_slots];

double thread_high_read_start[max_thread_slots];
double thread_high_read_end[max_thread_slots];
double thread_high_read_secs[max_thread_slots];
double thread_high_read_rate[max_thread_slots];
double thread_high_write_start[max_thread_slots];
double thread_high_write_end[max_thread_slots];
double thread_high_write_secs[max_thread_slots];
double thread_high_write_rate[max_thread_slots];

double total_handling_rate = 0.0;
double total_low_write_rate = 0.0;
double total_low_read_rate = 0.0;
double total_high_write_rate = 0.0;
double total_high_read_rate = 0.0;

handling_failures thread_handling_failures[max_thread_slots];
byte_write_failures thread_low_write_failures[max_thread_slots];
byte_read_failures thread_low_read_failures[max_thread_slots];
bulk_read_failures thread_high_read_failures[max_thread_slots];
bulk_write_failures thread_high_write_failures[max_thread_slots];

}  // namespace strovane
