#pragma once

#include <cerrno>
#include <ostream>
#include <string>

#include "layout/report_layout.hpp"
#include "workloads/failure_tally.hpp"

namespace strovane {

// What a run tells on standard error about its failures, and whether it
// told anything: then the run ends with status 1. Each run has its own.
class failure_diagnostics {
public:
    // Tells its lines on `errors` (standard error, in the program).
    explicit failure_diagnostics(std::ostream& errors) noexcept : errors_(errors) {}

    // One line, for instance
    //   strovane: small-access write: cannot open data-windows-mac-mx.tmp for
    //   writing (25165824 failed puts): Permission denied
    // and the run is marked as failed. Nothing is written when `tally` is
    // empty. `what_failed` names what the count counts ("failed puts").
    //
    // `taken_by_another` says that the step works on a file the run made
    // and nothing the run did could have left it missing or short: then,
    // while the folder is still there, another program removed or cut it (a
    // second run in the same folder, say), and the line says so.
    void diagnose(const char* test, const char* action, const std::string& file, const failure_tally& tally,
                  const char* what_failed, bool taken_by_another = false);

    // A line for each kind of failure of a workload that happened, in the
    // order of its table.
    template <const auto& Table>
    void diagnose(const char* test, const std::string& file, const failure_tallies<Table>& failures) {
        // Taken before this workload's first line. A failure of another
        // kind told before (a full disk, say) may be why a file is missing
        // or short now; one told as another program's doing is not.
        const bool sound_so_far = !failed_otherwise_;
        const std::size_t counted = Table.counted_after_failed_open;
        if (counted != 0 && failures[0]) {
            // Where the accesses a failed open cost were none (a count of 0),
            // the open is told by its own tally: a failed open never goes
            // untold.
            const bool cost_any = static_cast<bool>(failures[counted]);
            failure_tally told = cost_any ? failures[counted] : failures[0];
            told.first_error = failures[0].first_error;
            diagnose(test, Table.kinds[0].action, file + Table.kinds[0].object, told,
                     Table.kinds[cost_any ? counted : 0].what_failed,
                     sound_so_far && Table.kinds[0].finds_what_the_run_made);
            return;
        }
        // A step after an open that failed for a reason of its own (a folder
        // that may not be written to) finds no file because of that open.
        const bool opened = !failures[0] || failures[0].first_error == ENOENT;
        for (std::size_t kind = 0; kind < failures.kinds; ++kind) {
            const failure_kind& text = Table.kinds[kind];
            diagnose(test, text.action, file + text.object, failures[kind], text.what_failed,
                     sound_so_far && (kind == 0 || opened) && text.finds_what_the_run_made);
        }
    }

    // The failures of a measure's phase, told by the measure's name from the
    // layout: on one thread, and with "parallel " before it in the team.
    template <const auto& Table>
    void diagnose(layout::measure which, const std::string& file, const failure_tallies<Table>& failures) {
        diagnose(layout::layout_of(which).label, file, failures);
    }
    template <const auto& Table>
    void diagnose_team(layout::measure which, const std::string& file, const failure_tallies<Table>& failures) {
        diagnose((std::string("parallel ") + layout::layout_of(which).label).c_str(), file, failures);
    }

    // For failures that are not counted: one line, "strovane: " and `message`.
    void diagnose(const std::string& message, int error);

    // True once anything has been diagnosed.
    bool run_has_failed() const noexcept { return failed_; }

private:
    void write_diagnostic(const std::string& line);

    std::ostream& errors_;
    bool failed_ = false;
    // Failed for a reason other than another program's use of its files.
    bool failed_otherwise_ = false;
};

std::string failure_reason(int error);

}  // namespace strovane
