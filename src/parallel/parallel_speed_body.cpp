#include "parallel/parallel_tests.hpp"
#include "parallel/thread_file_names.hpp"

namespace strovane {

void parallel_speed_body(std::ostream& console, std::ostream& results, const access_counts& counts,
                         std::uint64_t bulk_numerator) {
    char thread_scratch_file_name[thread_file_name_size];
    parallel_access_body(console, results, counts, thread_scratch_file_name);
    parallel_bulk_body(console, results, bulk_numerator, thread_scratch_file_name);
}

}  // namespace strovane
