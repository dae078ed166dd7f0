#include "report/run_frame.hpp"

#include "generated/program_version.hpp"
#include "layout/report_layout.hpp"

namespace strovane {

using layout::form_of;
using layout::line;

void report_opening(const report_sinks& sinks, int team_size) {
    sinks.console_only();
    sinks.line(banner_start, program_version, ".");
    sinks.console_only("Copyright (C) 2023-2026 The Strovane developers. All rights reserved.");
    sinks.console_only("For Support: ", "strovane-support@example.com");
    // The console gets three blank lines here and the results file one: these two go to the
    // console alone, the next to both.
    sinks.console_only();
    sinks.console_only();
    sinks.empty_line();
    sinks.line(form_of(line::threads).prefix, team_size, form_of(line::threads).suffix);
    sinks.empty_line();
    sinks.line(form_of(line::single_part).prefix);
    sinks.empty_line();
}

void report_closing(const report_sinks& sinks, const char* shown_path) {
    sinks.console_only(layout::results_path_lead, shown_path);
    sinks.console_only();
    sinks.console_only();
    sinks.console_only("Press Enter to Exit.");
}

}  // namespace strovane
