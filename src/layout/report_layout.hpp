#pragma once

#include <optional>

// The report's layout, written down once: every line that carries a figure
// or opens a part of the report, with its texts and what it carries. The
// benchmark writes its report from these tables and strovane-compare reads
// results files through them, so neither can change a line without the
// other. Constants only: any layer and strovane-compare may include it.

namespace strovane::layout {

// The sections of the report, each run on one thread and then by the team.
enum class section { handling, access, bulk };
inline constexpr int section_count = 3;

// What a run measures: each a timed phase on one thread and on every thread
// of the team. Their order is the order strovane-compare lists them in.
enum class measure { handling, access_write, access_read, bulk_read, bulk_write };
inline constexpr int measure_count = 5;

// What a line's figure is.
enum class quantity {
    none,     // a heading
    threads,  // the team's size
    seconds,  // a phase's time
    files_per_second,
    millions_per_second,   // accesses per second, in millions
    mebibytes_per_second,  // "MB/sec.": bytes per second over 1048576
    times,                 // the team's total over the one thread's rate
};

// The lines.
enum class line {
    threads,
    single_part,
    team_part,
    handling_heading,
    access_heading,
    bulk_heading,
    spent,
    spent_writing,
    spent_reading,
    thread_spent_reading,
    files,
    thread_files,
    accesses,
    thread_accesses,
    megabytes,
    total_files,
    total_accesses_written,
    total_megabytes_written,
    total_accesses_read,
    total_megabytes_read,
    improvement,
};

// A line is its prefix, its figure and its suffix, with nothing between
// them; a heading is its prefix alone. The results file's texts; where the
// console's differ, they are given apart.
struct line_form {
    line which;
    const char* prefix;
    const char* suffix;
    quantity carries;
    // In a thread's block of lines the line opens with the thread's lead.
    bool thread_led = false;
    const char* console_prefix = nullptr;
    const char* console_suffix = nullptr;
};

inline constexpr line_form line_forms[] = {
    {line::threads, "Thread(s): ", "", quantity::threads},
    {line::single_part, "Force to be single thread.", "", quantity::none},
    {line::team_part, "Multi-Thread Enabled:", "", quantity::none},
    {line::handling_heading, "Power of Handling Files.", "", quantity::none},
    {line::access_heading, "Low writing and reading speeds:", "", quantity::none},
    {line::bulk_heading, "High writing and reading speeds:", "", quantity::none},
    {line::spent, "The system spent: ", " Secs.", quantity::seconds, true},
    {line::spent_writing, "The system spent: ", " Secs. to Write.", quantity::seconds, true},
    {line::spent_reading, "The system spent: ", " Secs. to Read:", quantity::seconds},
    {line::thread_spent_reading, "The system spent: ", " Secs. to Read.", quantity::seconds, true},
    // The results file has two blanks after "process" on one thread.
    {line::files, "The system could process  ", " Files/sec.", quantity::files_per_second, false,
     "The system could process "},
    {line::thread_files, "The system could process ", " Files/sec.", quantity::files_per_second, true},
    {line::accesses, "It was: ", " Millions Accesses/sec.", quantity::millions_per_second},
    {line::thread_accesses, "It was: ", " Millions Accesses/sec.", quantity::millions_per_second, true, nullptr,
     " Millions Access/sec."},
    {line::megabytes, "Conventionally, it was: ", " MB/sec.", quantity::mebibytes_per_second},
    {line::total_files, "Overall, The system could process: ", " Files/sec.", quantity::files_per_second},
    {line::total_accesses_written, "Overall, It was: ", " Millions Accesses/sec.to Write",
     quantity::millions_per_second},
    {line::total_megabytes_written, "Conventionally, total writing speed was: ", " MB/sec.",
     quantity::mebibytes_per_second},
    {line::total_accesses_read, "Overall, It was: ", " Millions Accesses/sec.to Read", quantity::millions_per_second},
    {line::total_megabytes_read, "Conventionally, total reading speed was: ", " MB/sec.",
     quantity::mebibytes_per_second},
    {line::improvement, "Multi-Thread Improvements: ", " times.", quantity::times},
};
inline constexpr int line_count = static_cast<int>(sizeof line_forms / sizeof line_forms[0]);

constexpr const line_form& form_of(line which) { return line_forms[static_cast<int>(which)]; }

// A results file's name: this start, then the local start time in the
// strftime form below (%Y four digits, the others two); a run that found
// the name taken puts " (2)", " (3)"... before ".txt". The benchmark names
// its files by them and strovane-compare reads a run's time stamp back.
inline constexpr char results_name_start[] = "results_strovane_windows_mac_mx @ ";
inline constexpr char time_stamp_format[] = "local date %Y.%m.%d time %H.%M.%S.txt";
inline constexpr char results_name_end[] = ".txt";

// The console's closing line that gives the results file's path: this
// start, then the path as a terminal is shown it. strovane-rounds takes the
// file's name from its end.
inline constexpr char results_path_lead[] = "Results have been saved in a file and you can find it at: ";

// The console's line before a phase's lines where it could not open the
// file it reads.
inline constexpr char unable_to_open[] = "Unable to open file";

// A thread's line opens with "Thread:", its slot and a blank.
inline constexpr char thread_lead[] = "Thread:";
inline constexpr char thread_lead_end[] = " ";

// A short list of lines, written in its order.
struct line_list {
    line at[3];
    int count;
};

// A section: its heading, which opens it on one thread and, after the
// team's part's line, in the team; its measures in the order one thread
// runs them and in the order a thread's block and the totals show them (a
// measure may be in one of the two alone); the blank lines after its part
// on one thread and before the team's totals; the name its team's phase
// goes by on the status line.
inline constexpr int most_section_measures = 4;

struct section_layout {
    section which;
    line heading;
    measure single_order[most_section_measures];
    int single_measures;
    measure team_order[most_section_measures];
    int team_measures;
    int blank_lines_after_single;
    int blank_lines_before_totals;
    const char* team_label;
};

inline constexpr section_layout section_layouts[] = {
    {section::handling,
     line::handling_heading,
     {measure::handling},
     1,
     {measure::handling},
     1,
     1,
     2,
     "parallel file handling"},
    {section::access,
     line::access_heading,
     {measure::access_write, measure::access_read},
     2,
     {measure::access_write, measure::access_read},
     2,
     1,
     2,
     "parallel small-access"},
    {section::bulk,
     line::bulk_heading,
     {measure::bulk_read, measure::bulk_write},
     2,
     {measure::bulk_write, measure::bulk_read},
     2,
     2,
     1,
     "parallel bulk"},
};

constexpr const section_layout& layout_of(section which) { return section_layouts[static_cast<int>(which)]; }

// What a measure's row gives for a figure it has not.
inline constexpr std::optional<line> no_team_total = std::nullopt;
inline constexpr std::optional<line> no_one_thread_figure = std::nullopt;

// A measure: the name strovane-compare shows it by, its section, its lines
// on one thread, in a thread's block and in the team's totals (each total
// followed by the improvement line), the lines strovane-compare reads its
// one-thread figure and its team's total from, and the name its phase goes
// by on standard error ("parallel " before it in the team). On one thread
// its lines follow its time line, the first of its lines. A measure run on
// one thread alone has no lines in a thread's block or the totals, and says
// so: `no_team_total` where its total's line would be; one run in the team
// alone has none on one thread and `no_one_thread_figure`.
struct measure_layout {
    measure which;
    const char* name;
    section in;
    line_list single_lines;
    line_list thread_lines;
    line_list total_lines;
    std::optional<line> compared_single;
    std::optional<line> compared_total;
    const char* label;
    // Where its phase cannot open the file it reads, the console says
    // "Unable to open file" before its lines (before a thread's block in
    // the team).
    bool tells_failed_open = false;
};

inline constexpr measure_layout measure_layouts[] = {
    {measure::handling,
     "File handling",
     section::handling,
     {{line::spent, line::files}, 2},
     {{line::spent, line::thread_files}, 2},
     {{line::total_files}, 1},
     line::files,
     line::total_files,
     "file handling"},
    {measure::access_write,
     "Small writes",
     section::access,
     {{line::spent_writing, line::accesses, line::megabytes}, 3},
     {{line::spent_writing, line::thread_accesses, line::megabytes}, 3},
     {{line::total_accesses_written, line::total_megabytes_written}, 2},
     line::accesses,
     line::total_accesses_written,
     "small-access write"},
    {measure::access_read,
     "Small reads",
     section::access,
     {{line::spent_reading, line::accesses, line::megabytes}, 3},
     {{line::thread_spent_reading, line::thread_accesses, line::megabytes}, 3},
     {{line::total_accesses_read, line::total_megabytes_read}, 2},
     line::accesses,
     line::total_accesses_read,
     "small-access read",
     true},
    {measure::bulk_read,
     "Bulk read",
     section::bulk,
     {{line::spent_reading, line::accesses, line::megabytes}, 3},
     {{line::thread_spent_reading, line::thread_accesses, line::megabytes}, 3},
     {{line::total_accesses_read, line::total_megabytes_read}, 2},
     line::megabytes,
     line::total_megabytes_read,
     "bulk read"},
    {measure::bulk_write,
     "Bulk write",
     section::bulk,
     {{line::spent_writing, line::accesses, line::megabytes}, 3},
     {{line::spent_writing, line::thread_accesses, line::megabytes}, 3},
     {{line::total_accesses_written, line::total_megabytes_written}, 2},
     line::megabytes,
     line::total_megabytes_written,
     "bulk write"},
};

constexpr const measure_layout& layout_of(measure which) { return measure_layouts[static_cast<int>(which)]; }

// Whether a measure runs on one thread, in the team, or both.
constexpr bool on_one_thread(const measure_layout& measure) { return measure.single_lines.count > 0; }
constexpr bool in_team(const measure_layout& measure) { return measure.total_lines.count > 0; }

constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Whether a thread's block of the section says "Unable to open file" where
// its read cannot open its file: where any measure of it in the team does.
constexpr bool section_tells_failed_open(const section_layout& section) {
    for (int order = 0; order < section.team_measures; ++order) {
        if (layout_of(section.team_order[order]).tells_failed_open) {
            return true;
        }
    }
    return false;
}

// Every table is indexed by its enumeration: a row out of place or missing
// fails the build.
constexpr bool tables_in_order() {
    for (int index = 0; index < line_count; ++index) {
        if (static_cast<int>(line_forms[index].which) != index) {
            return false;
        }
    }
    for (int index = 0; index < section_count; ++index) {
        if (static_cast<int>(section_layouts[index].which) != index) {
            return false;
        }
    }
    for (int index = 0; index < measure_count; ++index) {
        if (static_cast<int>(measure_layouts[index].which) != index) {
            return false;
        }
    }
    for (const section_layout& layout : section_layouts) {
        if (layout.single_measures > most_section_measures || layout.team_measures > most_section_measures) {
            return false;
        }
    }
    return line_count == static_cast<int>(line::improvement) + 1 &&
           sizeof section_layouts / sizeof section_layouts[0] == section_count &&
           sizeof measure_layouts / sizeof measure_layouts[0] == measure_count;
}
static_assert(tables_in_order(), "the layout's rows stand in the order of their enumerations");

// A measure's figures are read by its section and, on one thread, the
// time line that opens its lines, in the totals by the line they stand on:
// no two measures of a section may share their time line on one thread or
// their total's line, or one would take the other's figure. Each measure is in its section's orders as it runs: on one
// thread, in the team, or both.
constexpr bool measures_told_apart() {
    for (const measure_layout& a : measure_layouts) {
        const section_layout& section = section_layouts[static_cast<int>(a.in)];
        bool in_single_order = false;
        for (int order = 0; order < section.single_measures; ++order) {
            in_single_order = in_single_order || section.single_order[order] == a.which;
        }
        bool in_team_order = false;
        for (int order = 0; order < section.team_measures; ++order) {
            in_team_order = in_team_order || section.team_order[order] == a.which;
        }
        if (in_single_order != on_one_thread(a) || in_team_order != in_team(a) || (!on_one_thread(a) && !in_team(a))) {
            return false;
        }
        // A figure is read from a line where the measure runs, from none where not.
        if (a.compared_single.has_value() != on_one_thread(a) || a.compared_total.has_value() != in_team(a)) {
            return false;
        }
        for (const measure_layout& b : measure_layouts) {
            if (a.which == b.which || a.in != b.in) {
                continue;
            }
            if (on_one_thread(a) && on_one_thread(b) && a.single_lines.at[0] == b.single_lines.at[0]) {
                return false;
            }
            if (in_team(a) && in_team(b) && a.compared_total == b.compared_total) {
                return false;
            }
            if (same_text(a.name, b.name) || same_text(a.label, b.label)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(measures_told_apart(), "each measure is told apart from the others of its section");

}  // namespace strovane::layout
