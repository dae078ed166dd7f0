#include "compare/results_reading.hpp"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>

#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

const figure_info figure_infos[] = {
    {"File handling, one thread", "files/s", false},     {"File handling, team total", "files/s", false},
    {"File handling, improvement", "times", true},       {"Small writes, one thread", "M accesses/s", false},
    {"Small writes, team total", "M accesses/s", false}, {"Small writes, improvement", "times", true},
    {"Small reads, one thread", "M accesses/s", false},  {"Small reads, team total", "M accesses/s", false},
    {"Small reads, improvement", "times", true},         {"Bulk read, one thread", "MiB/s", false},
    {"Bulk read, team total", "MiB/s", false},           {"Bulk read, improvement", "times", true},
    {"Bulk write, one thread", "MiB/s", false},          {"Bulk write, team total", "MiB/s", false},
    {"Bulk write, improvement", "times", true},
};
static_assert(std::size(figure_infos) == figure_count, "a name and unit for every figure");

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool ends_with(const std::string& text, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// "local date 2024.11.05 time 08.07.06.txt" in the file's name gives
// "2024.11.05 08.07.06"; a run that found that name taken saved under
// "... time 08.07.06 (2).txt", which gives "2024.11.05 08.07.06 (2)", so
// that the two runs stay apart.
std::string time_stamp_of(const std::string& file) {
    const std::string marker = "local date ";
    const std::size_t at = file.rfind(marker);
    if (at == std::string::npos || file.size() < at + marker.size() + 24) {
        return "";
    }
    const std::string date = file.substr(at + marker.size(), 10);
    const std::string time = file.substr(at + marker.size() + 16, 8);
    const std::size_t copy_start = at + marker.size() + 24;
    const std::size_t copy_end = file.rfind(".txt");
    const std::string copy =
        copy_end != std::string::npos && copy_end > copy_start ? file.substr(copy_start, copy_end - copy_start) : "";
    const bool numbered = copy.size() > 3 && copy.compare(0, 2, " (") == 0 && copy.back() == ')' &&
                          copy.find_first_not_of("0123456789", 2) == copy.size() - 1;
    return date + " " + time + (numbered ? copy : "");
}

// What the lines read so far say about where the next figure belongs.
enum class section { any, handling, access, bulk };
enum class phase { any, write, not_write };

// The headings that open a section, on one thread and in the team alike.
struct section_heading {
    const char* text;
    section opens;
};
constexpr section_heading section_headings[] = {
    {"Power of Handling Files.", section::handling},
    {"Low writing and reading speeds:", section::access},
    {"High writing and reading speeds:", section::bulk},
};

// A line that holds a figure: in the team's part of the report or not, in a
// section, after a write or a read phase's time ("any": wherever), starting
// with `prefix`; the figure stands between the prefix and `suffix`. Where the
// team's total is given, the next "Multi-Thread Improvements: " line holds
// `improvement`. The first row that fits a line takes it.
struct figure_line {
    bool team;
    section in;
    phase after;
    const char* prefix;
    const char* suffix;
    figure which;
    std::optional<figure> improvement;
    // The suffix must be there for the row to fit: it tells this row from
    // the next, whose prefix is the same.
    bool suffix_decides = false;
};
const figure_line figure_lines[] = {
    {false, section::handling, phase::any, "The system could process  ", " Files/sec.", figure::handling_single, {}},
    {false, section::access, phase::write, "It was: ", " Millions Accesses/sec.", figure::access_write_single, {}},
    {false, section::access, phase::not_write, "It was: ", " Millions Accesses/sec.", figure::access_read_single, {}},
    {false, section::bulk, phase::write, "Conventionally, it was: ", " MB/sec.", figure::bulk_write_single, {}},
    {false, section::bulk, phase::not_write, "Conventionally, it was: ", " MB/sec.", figure::bulk_read_single, {}},
    {true, section::any, phase::any, "Overall, The system could process: ", " Files/sec.", figure::handling_team,
     figure::handling_improvement},
    {true, section::access, phase::any, "Overall, It was: ", " Millions Accesses/sec.to Write",
     figure::access_write_team, figure::access_write_improvement, true},
    {true, section::access, phase::any, "Overall, It was: ", " Millions Accesses/sec.to Read", figure::access_read_team,
     figure::access_read_improvement},
    {true, section::bulk, phase::any, "Conventionally, total writing speed was: ", " MB/sec.", figure::bulk_write_team,
     figure::bulk_write_improvement},
    {true, section::bulk, phase::any, "Conventionally, total reading speed was: ", " MB/sec.", figure::bulk_read_team,
     figure::bulk_read_improvement},
};
constexpr const char* improvement_prefix = "Multi-Thread Improvements: ";
constexpr const char* improvement_suffix = " times.";

class results_parser {
public:
    explicit results_parser(reading& result) : result_(result) {}

    void line(std::size_t number, const std::string& text);
    void finish(std::size_t last_line);

private:
    void banner(std::size_t number, const std::string& text);
    // Notes what `text` says about the lines after it; false when it says
    // nothing of the kind.
    bool context(const std::string& text);
    bool fits(const figure_line& row, const std::string& text) const;
    void take(figure which, std::size_t number, const std::string& text, const char* prefix, const char* suffix);
    void problem(std::size_t number, const std::string& message);

    reading& result_;
    bool banner_seen_ = false;
    bool foreign_ = false;
    bool team_ = false;
    section section_ = section::any;
    bool after_write_ = false;
    // The figure the next "Multi-Thread Improvements: " line belongs to.
    std::optional<figure> improvement_;
    // Figures whose line stood there but held no usable figure: named
    // already, not again among those the file lacks.
    std::array<bool, figure_count> refused_{};
};

void results_parser::problem(std::size_t number, const std::string& message) {
    result_.problems.push_back(terminal_safe(result_.run.file, shown_name_bytes) + ":" + std::to_string(number) + ": " +
                               message);
}

void results_parser::take(figure which, std::size_t number, const std::string& text, const char* prefix,
                          const char* suffix) {
    const std::string number_text =
        text.substr(std::strlen(prefix), text.size() - std::strlen(prefix) - std::strlen(suffix));
    char* end = nullptr;
    const double value = std::strtod(number_text.c_str(), &end);
    if (number_text.empty() || end != number_text.c_str() + number_text.size()) {
        problem(number, "no number where one belongs: \"" + terminal_safe(text, 120) + "\"");
        refused_[static_cast<int>(which)] = true;
        return;
    }
    // A rate is a count over seconds: finite and not negative. Anything
    // else was edited or broken, and would spoil the medians and ratios.
    if (!std::isfinite(value) || value < 0.0) {
        problem(number, std::string(info_of(which).name) + ": \"" + terminal_safe(number_text, 40) +
                            "\" is no finite, non-negative figure");
        refused_[static_cast<int>(which)] = true;
        return;
    }
    result_.run.figures[static_cast<int>(which)] = value;
}

// The first line that is not empty names the program and the layout.
void results_parser::banner(std::size_t number, const std::string& text) {
    if (!starts_with(text, banner_start)) {
        problem(number, "not a strovane results file (its first line is \"" + terminal_safe(text, 80) + "\")");
        foreign_ = true;
        return;
    }
    std::string version = text.substr(std::strlen(banner_start));
    if (!version.empty() && version.back() == '.') {
        version.pop_back();
    }
    if (version != known_version) {
        problem(number, "results of strovane " + terminal_safe(version, 40) +
                            ", whose layout this program does not know (it reads " + known_version + ")");
        foreign_ = true;
        return;
    }
    banner_seen_ = true;
    result_.usable = true;
}

bool results_parser::context(const std::string& text) {
    if (starts_with(text, "Thread(s): ")) {
        result_.run.threads = std::atoi(text.c_str() + std::strlen("Thread(s): "));
        return true;
    }
    if (text == "Multi-Thread Enabled:") {
        team_ = true;
        return true;
    }
    for (const section_heading& heading : section_headings) {
        if (text == heading.text) {
            section_ = heading.opens;
            return true;
        }
    }
    const bool write_time = ends_with(text, " Secs. to Write.");
    if (starts_with(text, "The system spent: ") && (write_time || ends_with(text, " Secs. to Read:"))) {
        after_write_ = write_time;
        return true;
    }
    return false;
}

bool results_parser::fits(const figure_line& row, const std::string& text) const {
    return row.team == team_ && (row.in == section::any || row.in == section_) &&
           (row.after == phase::any || (row.after == phase::write) == after_write_) && starts_with(text, row.prefix) &&
           (!row.suffix_decides || ends_with(text, row.suffix));
}

void results_parser::line(std::size_t number, const std::string& text) {
    if (foreign_) {
        return;
    }
    if (!banner_seen_) {
        if (!text.empty()) {
            banner(number, text);
        }
        return;
    }
    if (context(text)) {
        return;
    }
    for (const figure_line& row : figure_lines) {
        if (fits(row, text)) {
            take(row.which, number, text, row.prefix, row.suffix);
            if (row.improvement) {
                improvement_ = row.improvement;
            }
            return;
        }
    }
    if (starts_with(text, improvement_prefix) && improvement_) {
        take(*improvement_, number, text, improvement_prefix, improvement_suffix);
        improvement_.reset();
    }
}

void results_parser::finish(std::size_t last_line) {
    if (foreign_) {
        return;
    }
    if (!banner_seen_) {
        problem(last_line, "empty: not a strovane results file");
        return;
    }
    std::string missing;
    for (int index = 0; index < figure_count; ++index) {
        if (!result_.run.figures[index] && !refused_[index]) {
            missing += missing.empty() ? "" : ", ";
            missing += figure_infos[index].name;
        }
    }
    if (!missing.empty()) {
        problem(last_line, "the file ends before these figures (a run that did not finish?): " + missing);
    }
}

}  // namespace

const figure_info& info_of(figure which) { return figure_infos[static_cast<int>(which)]; }

figure figure_at(int index) { return static_cast<figure>(index); }

reading read_results(const std::string& file, std::istream& text) {
    reading result;
    result.run.file = file;
    result.run.time_stamp = time_stamp_of(file);
    results_parser parser(result);
    std::string line;
    std::size_t number = 0;
    while (std::getline(text, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Notepad's "UTF-8 with BOM" and Windows PowerShell 5.1 start a file
        // with a byte order mark.
        if (number == 1 && line.rfind("\xef\xbb\xbf", 0) == 0) {
            line.erase(0, 3);
        }
        if (line.size() > longest_results_line) {
            result.problems.push_back(terminal_safe(file, shown_name_bytes) + ":" + std::to_string(number) +
                                      ": a line of " + std::to_string(line.size()) +
                                      " bytes: not a strovane results file");
            result.usable = false;
            return result;
        }
        parser.line(number, line);
    }
    parser.finish(number);
    return result;
}

reading read_results_file(const std::string& path) {
    reading result;
    result.run.file = path;
    const auto refuse = [&](const std::string& why) {
        result.problems.push_back(terminal_safe(path, shown_name_bytes) + ": " + why);
        return result;
    };
    // Only a regular file of a results file's size is read: a FIFO, a device
    // or standard output under the name would be waited on or read without
    // end. The open never waits and the kind is checked on the open handle,
    // so nothing swapped in under the name meanwhile is waited on either.
    const int handle = system_file::open_named_for_reading(path.c_str());
    if (handle == system_file::no_handle) {
        const int error = errno;
        if (error == EISDIR) {
            return refuse("is a directory, not a results file");
        }
        if (error == system_file::not_regular_file) {
            return refuse("is not a regular file, not a results file");
        }
        return refuse(std::string("cannot open: ") + std::strerror(error));
    }
    const std::int64_t size = system_file::size_of(handle);
    if (size < 0 || static_cast<std::uintmax_t>(size) > largest_results_file) {
        system_file::close(handle);
        return refuse("is " + std::to_string(size) + " bytes, too large for a results file");
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    content.resize(static_cast<std::size_t>(system_file::read_up_to(handle, content.data(), size)));
    system_file::close(handle);
    std::istringstream text(content);
    return read_results(path, text);
}

}  // namespace strovane::compare
