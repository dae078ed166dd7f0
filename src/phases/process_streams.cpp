#include "phases/process_streams.hpp"

#include "platform/working_directory.hpp"

namespace strovane {

// One translation unit, so the definition order below is the construction
// order, and working_directory is taken right after the streams.
output_file_stream access_output_stream;
input_file_stream scratch_input_stream;
output_file_stream bulk_output_stream;
output_file_stream bulk_out_streams[max_thread_slots];
input_file_stream low_in_streams[max_thread_slots];
output_file_stream low_out_streams[max_thread_slots];
output_file_stream handling_out_streams[max_thread_slots];
input_file_stream handling_in_streams[max_thread_slots];
output_file_stream handling_output_stream;
input_file_stream handling_input_stream;

const char* const working_directory = take_working_directory();

}  // namespace strovane
