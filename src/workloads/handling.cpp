#include "workloads/handling.hpp"

#include <cerrno>

#include "platform/system_file.hpp"
#include "workloads/counted_operations.hpp"

namespace strovane {

void handling_rounds(output_file_stream& out, input_file_stream& in, const char* file_name, std::uint64_t rounds,
                     handling_failures& failures, progress_counter& progress) {
    progress_tally done(progress);
    for (std::uint64_t round = 0; round < rounds; ++round) {
        // The rounds move no data, so whatever stands under the name is
        // only created, opened and closed (never followed, never waited on)
        // and the loop is spared a status call per open.
        open_counted(out, file_name, failures[handling_failure::create], system_file::file_kind::any_kind);
        open_counted(in, file_name, failures[handling_failure::reopen], system_file::file_kind::any_kind);
        close_counted(in, failures[handling_failure::close]);
        close_counted(out, failures[handling_failure::close]);
        if (system_file::remove(file_name) != 0) {
            failures[handling_failure::remove].count(errno);
        }
        done.note(round + 1);
    }
    done.finish(rounds);
}

}  // namespace strovane
