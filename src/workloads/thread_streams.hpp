#pragma once

#include "io/input_file_stream.hpp"
#include "io/output_file_stream.hpp"

namespace strovane {

// The scratch streams of one thread: the single-thread phases have one set,
// each thread of a team another. They are built closed together with the
// run, before anything is timed, and only opened and closed by the phases, so
// no timed loop ever builds a stream object. Each stream has cache lines of
// its own (see file_stream).
struct thread_streams {
    output_file_stream handling_output;
    input_file_stream handling_input;
    // The small-access writer; it stays open over the bulk copy.
    output_file_stream access_output;
    // Reads the scratch file, a byte at a time and then whole.
    input_file_stream scratch_input;
    output_file_stream bulk_output;

    // Gives every stream its buffer, before anything is timed.
    void prepare() {
        handling_output.prepare();
        handling_input.prepare();
        access_output.prepare();
        scratch_input.prepare();
        bulk_output.prepare();
    }
};

}  // namespace strovane
