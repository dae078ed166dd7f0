#pragma once

#include <fstream>

namespace strovane {

// Capacity of every per-thread table and stream pool; the team never grows
// beyond it.
inline constexpr int max_thread_slots = 4096;

// Built closed before main, in this order, and destroyed after it in the
// reverse order, which closes whatever a test left open. Tests only open and
// close them, so no timed loop ever builds a stream object.
extern std::ofstream access_output_stream;
extern std::ifstream scratch_input_stream;
extern std::ofstream bulk_output_stream;
extern std::ofstream bulk_out_streams[max_thread_slots];
extern std::ifstream low_in_streams[max_thread_slots];
extern std::ofstream low_out_streams[max_thread_slots];
extern std::ofstream handling_out_streams[max_thread_slots];
extern std::ifstream handling_in_streams[max_thread_slots];
extern std::ofstream handling_output_stream;
extern std::ifstream handling_input_stream;

// The current directory as it was at start-up, or null when the platform
// could not tell it (for instance because it had been removed).
extern const char* const working_directory;

}  // namespace strovane
