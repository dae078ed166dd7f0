#include "single/handling_rounds.hpp"

#include <cerrno>

#include "platform/system_file.hpp"
#include "report/failure_diagnostics.hpp"
#include "single/stream_operations.hpp"

namespace strovane {

void handling_failures::merge(const handling_failures& other) noexcept {
    create.merge(other.create);
    reopen.merge(other.reopen);
    close.merge(other.close);
    remove.merge(other.remove);
}

void handling_rounds(output_file_stream& out, input_file_stream& in, const char* file_name, std::uint64_t rounds,
                     handling_failures& failures, progress_counter& progress) {
    progress_tally done(progress);
    for (std::uint64_t round = 0; round < rounds; ++round) {
        // The rounds move no data, so whatever stands under the name is
        // only created, opened and closed (never followed, never waited on)
        // and the loop is spared a status call per open.
        open_counted(out, file_name, failures.create, system_file::file_kind::any_kind);
        open_counted(in, file_name, failures.reopen, system_file::file_kind::any_kind);
        close_counted(in, failures.close);
        close_counted(out, failures.close);
        if (system_file::remove(file_name) != 0) {
            failures.remove.count(errno);
        }
        done.note(round + 1);
    }
    done.finish(rounds);
}

void diagnose_handling(const char* test, const std::string& file, const handling_failures& failures) {
    diagnose(test, "create", file, failures.create, "failed creations");
    diagnose(test, "open", file + " for reading", failures.reopen, "failed opens");
    diagnose(test, "close", file, failures.close, "failed closes");
    diagnose(test, "delete", file, failures.remove, "failed deletions");
}

}  // namespace strovane
