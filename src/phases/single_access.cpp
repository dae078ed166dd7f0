#include "phases/process_streams.hpp"
#include "phases/single_rates.hpp"
#include "phases/single_tests.hpp"
#include "report/failure_diagnostics.hpp"
#include "report/progress_line.hpp"
#include "report/rate_lines.hpp"
#include "workloads/access.hpp"
#include "workloads/counted_operations.hpp"
#include "workloads/phase_timer.hpp"

namespace strovane {

void single_access_test(const report_sinks& sinks, const access_counts& counts) {
    sinks.line("Low writing and reading speeds:");
    sinks.empty_line();

    access_write_failures write_failures;
    begin_progress_phase("small-access write", counts.accesses(), 1);
    const phase_figures write = time_phase(counts.accesses(), [&] {
        access_write(access_output_stream, scratch_file_name, counts, write_failures, thread_progress(0));
    });
    end_progress_phase();
    single_low_write_rate = write.rate;

    report_rate_lines(sinks, write, " Secs. to Write.");

    access_read_failures read_failures;
    begin_progress_phase("small-access read", counts.accesses(), 1);
    const phase_figures read = time_phase(counts.accesses(), [&] {
        access_read(scratch_input_stream, scratch_file_name, counts, read_failures, thread_progress(0));
    });
    end_progress_phase();
    single_low_read_rate = read.rate;

    if (read_failures[access_read_failure::open]) {
        sinks.console_only("Unable to open file");
    }
    report_rate_lines(sinks, read, " Secs. to Read:");
    sinks.empty_line();

    close_counted(scratch_input_stream, read_failures[access_read_failure::close]);

    diagnose("small-access write", scratch_file_name, write_failures);
    diagnose("small-access read", scratch_file_name, read_failures);
}

}  // namespace strovane
