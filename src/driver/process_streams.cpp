#include "driver/process_streams.hpp"

#include "driver/results_location.hpp"

namespace strovane {

// One translation unit, so the definition order below is the construction
// order, and working_directory is taken right after the streams.
std::ofstream access_output_stream;
std::ifstream scratch_input_stream;
std::ofstream bulk_output_stream;
std::ofstream bulk_out_streams[max_thread_slots];
std::ifstream low_in_streams[max_thread_slots];
std::ofstream low_out_streams[max_thread_slots];
std::ofstream handling_out_streams[max_thread_slots];
std::ifstream handling_in_streams[max_thread_slots];
std::ofstream handling_output_stream;
std::ifstream handling_input_stream;

const char* const working_directory = take_working_directory();

}  // namespace strovane
