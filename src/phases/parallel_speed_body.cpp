#include "phases/parallel_tests.hpp"

namespace strovane {

void parallel_speed_body(run_state& run, const report_sinks& sinks, const access_counts& counts,
                         std::uint64_t bulk_counted_bytes) {
    char thread_scratch_file_name[thread_file_name_size];
    parallel_access_body(run, sinks, counts, thread_scratch_file_name);
    parallel_bulk_body(run, sinks, bulk_counted_bytes, thread_scratch_file_name);
}

}  // namespace strovane
