#pragma once

#include "io/input_file_stream.hpp"
#include "io/output_file_stream.hpp"
#include "workloads/work_counts.hpp"

namespace strovane {

// Built closed before main, in this order, and destroyed after it in the
// reverse order, which closes whatever a test left open. Tests only open and
// close them, so no timed loop ever builds a stream object.
extern output_file_stream access_output_stream;
extern input_file_stream scratch_input_stream;
extern output_file_stream bulk_output_stream;
extern output_file_stream bulk_out_streams[max_thread_slots];
extern input_file_stream low_in_streams[max_thread_slots];
extern output_file_stream low_out_streams[max_thread_slots];
extern output_file_stream handling_out_streams[max_thread_slots];
extern input_file_stream handling_in_streams[max_thread_slots];
extern output_file_stream handling_output_stream;
extern input_file_stream handling_input_stream;

// The current directory as it was at start-up, or null when the platform
// could not tell it (for instance because it had been removed).
extern const char* const working_directory;

}  // namespace strovane
