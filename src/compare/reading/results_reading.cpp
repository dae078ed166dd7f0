#include "compare/reading/results_reading.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include "compare/reading/content_digest.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool ends_with(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

// "local date 2024.11.05 time 08.07.06.txt" in the file's name gives
// "2024.11.05 08.07.06"; a run that found that name taken saved under
// "... time 08.07.06 (2).txt", which gives "2024.11.05 08.07.06 (2)", so
// that the two runs stay apart. Read through the layout's form of the name,
// its fields as digits; "" where the name has no such end.
std::string time_stamp_of(const std::string& file) {
    const std::string format = layout::time_stamp_format;
    const std::string end = layout::results_name_end;
    const std::string stem = format.substr(0, format.size() - end.size());
    const std::size_t at = file.rfind(stem.substr(0, stem.find('%')));
    if (at == std::string::npos || !ends_with(file, end.c_str())) {
        return "";
    }
    std::string fields[2];  // the date's fields, then the time's
    std::size_t in_file = at;
    for (std::size_t in_format = 0; in_format < stem.size(); ++in_format) {
        if (stem[in_format] != '%' || in_format + 1 == stem.size()) {
            if (in_file >= file.size() || file[in_file] != stem[in_format]) {
                return "";
            }
            ++in_file;
            continue;
        }
        const char field = stem[++in_format];
        const std::size_t digits = field == 'Y' ? 4 : 2;
        if (in_file + digits > file.size() || file.find_first_not_of("0123456789", in_file) < in_file + digits) {
            return "";
        }
        std::string& part = fields[field == 'H' || field == 'M' || field == 'S' ? 1 : 0];
        part.append(part.empty() ? "" : ".").append(file, in_file, digits);
        in_file += digits;
    }
    const std::string copy = file.substr(in_file, file.size() - end.size() - in_file);
    const bool numbered = copy.size() > 3 && copy.compare(0, 2, " (") == 0 && copy.back() == ')' &&
                          copy.find_first_not_of("0123456789", 2) == copy.size() - 1;
    return fields[0] + " " + fields[1] + (numbered ? copy : "");
}

using layout::form_of;
using layout::line;
using layout::line_form;

// A row's words, measured once: every line of every file is held against
// them. A row's suffix tells its lines from another row's where the two
// share a prefix; elsewhere a line with the prefix is the row's, and a figure
// or a suffix that is not what it should be is told, not passed over.
struct form_words {
    std::string_view prefix;
    std::string_view suffix;
    bool suffix_decides = false;
};

constexpr std::array<form_words, layout::line_count> row_words = [] {
    std::array<form_words, layout::line_count> words{};
    for (int index = 0; index < layout::line_count; ++index) {
        words[index] = {layout::line_forms[index].prefix, layout::line_forms[index].suffix};
    }
    for (form_words& row : words) {
        for (const form_words& other : words) {
            row.suffix_decides = row.suffix_decides || (other.prefix == row.prefix && other.suffix != row.suffix);
        }
    }
    return words;
}();

const form_words& words_of(line which) { return row_words[static_cast<int>(which)]; }

bool fits(line which, std::string_view text) {
    const form_words& words = words_of(which);
    return starts_with(text, words.prefix) && (!words.suffix_decides || ends_with(text, words.suffix));
}

// The decimal number that is all of `text` but blanks before it, as the
// benchmark writes its figures ("74872.6", "1.2e+06"); none for anything
// else (a unit after it, nothing at all, and the forms strtod takes that no
// figure has: "0x1p3", "inf", "nan"). A negative zero reads as zero.
std::optional<double> number_in(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || text.find_first_not_of("0123456789.eE+-", first) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string number(text);
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size()) {
        return std::nullopt;
    }
    return value + 0.0;
}

// Whether all of `text` is a number in any form strtod takes.
bool any_number_in(const std::string& text) {
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// More threads than any machine has, and than the benchmark's tables hold.
constexpr int most_threads = 1 << 20;

// The thread count that is all of `text`: a whole number from 1 to
// most_threads; none for anything else.
std::optional<int> thread_count_in(const std::string& text) {
    if (text.empty() || text.size() > std::to_string(most_threads).size() ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int threads = std::stoi(text);
    return threads >= 1 && threads <= most_threads ? std::optional<int>(threads) : std::nullopt;
}

// The slot of a thread's lead at the start of `text` ("Thread:3 "), and
// where the rest begins; none when the text has no lead.
std::optional<std::pair<int, std::size_t>> thread_lead_of(std::string_view text) {
    const std::size_t start = std::strlen(layout::thread_lead);
    if (!starts_with(text, layout::thread_lead)) {
        return std::nullopt;
    }
    std::size_t at = start;
    int slot = 0;
    while (at < text.size() && at < start + 6 && text[at] >= '0' && text[at] <= '9') {
        slot = slot * 10 + (text[at] - '0');
        ++at;
    }
    if (at == start || text.compare(at, std::strlen(layout::thread_lead_end), layout::thread_lead_end) != 0) {
        return std::nullopt;
    }
    return std::pair{slot, at + std::strlen(layout::thread_lead_end)};
}

// How `version` ("2023.03.06": whole numbers joined by dots) stands to
// `known`: below 0 earlier, 0 the same, above 0 later; a missing number
// counts as 0. None where `version` is no such thing.
std::optional<int> version_order(const std::string& version, const std::string& known) {
    if (version.empty() || version.size() > 40 || version.find_first_not_of("0123456789.") != std::string::npos ||
        version.front() == '.' || version.back() == '.' || version.find("..") != std::string::npos) {
        return std::nullopt;
    }
    std::size_t at = 0;
    std::size_t known_at = 0;
    while (at < version.size() || known_at < known.size()) {
        // Each part compared as a number, leading zeros aside.
        const auto part = [](const std::string& text, std::size_t& from) {
            std::size_t end = text.find('.', from);
            end = end == std::string::npos ? text.size() : end;
            std::string digits = from < text.size() ? text.substr(from, end - from) : "";
            from = end + 1;
            digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
            return digits;
        };
        const std::string mine = part(version, at);
        const std::string theirs = part(known, known_at);
        if (mine.size() != theirs.size()) {
            return mine.size() < theirs.size() ? -1 : 1;
        }
        if (const int compared = mine.compare(theirs); compared != 0) {
            return compared < 0 ? -1 : 1;
        }
    }
    return 0;
}

class results_parser {
public:
    explicit results_parser(reading& result) : result_(result) {}

    void line(std::size_t number, const std::string& text);
    void finish(std::size_t last_line);

private:
    void banner(std::size_t number, const std::string& text);
    // Notes what a line of the layout says about the lines after it; false
    // when it says nothing of the kind.
    bool context(std::size_t number, const layout_reading& known, const std::string& text);
    // Takes the figure `text` holds when it is the line a figure is read from
    // here; false when it is not.
    bool compared(std::size_t number, const std::string& text);
    void take(figure which, std::size_t number, const std::string& text, layout::line from);
    void problem(std::size_t number, const std::string& message);
    bool unread(const std::string& text, bool after_unread);

    reading& result_;
    bool banner_seen_ = false;
    bool foreign_ = false;
    // Where the lines read so far have placed the next: in the team's part
    // or not, in which section, after which time line.
    bool team_ = false;
    std::optional<layout::section> section_;
    std::optional<layout::line> time_line_;
    // The figure the next improvement line belongs to.
    std::optional<figure> improvement_;
    // Figures whose line stood there but held no usable figure: named
    // already, not again among those the file lacks.
    std::array<bool, figure_count> refused_{};
    // The measures the file has lines of: an earlier layout may lack one,
    // whose figures are then absent rather than cut off.
    std::array<bool, layout::measure_count> present_{};
    bool team_seen_ = false;
    // Whether the line before was a line of figures no row writes: the lines
    // of one measure of a later layout follow each other, and are named once.
    bool unread_before_ = false;
};

void results_parser::problem(std::size_t number, const std::string& message) {
    result_.problems.push_back(terminal_safe(result_.run.file, shown_name_bytes) + ":" + std::to_string(number) + ": " +
                               message);
}

void results_parser::take(figure which, std::size_t number, const std::string& text, layout::line from) {
    present_[static_cast<int>(measure_of(which))] = true;
    const form_words& words = words_of(from);
    const std::size_t prefix = words.prefix.size();
    const std::size_t suffix = words.suffix.size();
    const std::string number_text =
        text.size() >= prefix + suffix ? text.substr(prefix, text.size() - prefix - suffix) : "";
    const std::optional<double> read = ends_with(text, words.suffix) ? number_in(number_text) : std::nullopt;
    // A number the benchmark cannot have written ("inf", "nan", "0x1p3") is
    // named as a figure refused; other text where a number belongs, as the
    // line.
    if (!read && !(ends_with(text, words.suffix) && any_number_in(number_text))) {
        problem(number, "no number where one belongs: \"" + terminal_safe(text, 120) + "\"");
        refused_[static_cast<int>(which)] = true;
        return;
    }
    const double value = read.value_or(std::nan(""));
    // A rate is a count over seconds: a finite decimal, not negative.
    // Anything else was edited or broken, and would spoil the medians and
    // ratios.
    if (!std::isfinite(value) || value < 0.0) {
        problem(number,
                info_of(which).name + ": \"" + terminal_safe(number_text, 40) + "\" is no finite, non-negative figure");
        refused_[static_cast<int>(which)] = true;
        return;
    }
    result_.run.figures[static_cast<int>(which)] = value;
}

// The first line that is not empty names the program and the layout.
void results_parser::banner(std::size_t number, const std::string& text) {
    if (!starts_with(text, banner_start)) {
        // Nothing of it is quoted: a file that is no results file may be
        // anything, someone's secrets among them.
        problem(number, "not a strovane results file (its first line is no strovane banner)");
        foreign_ = true;
        return;
    }
    std::string version = text.substr(std::strlen(banner_start));
    if (!version.empty() && version.back() == '.') {
        version.pop_back();
    }
    const std::optional<int> order = version_order(version, known_version);
    if (!order) {
        problem(number, "results of strovane " + terminal_safe(version, 40) +
                            ", whose layout this program does not know (it reads " + known_version + ")");
        foreign_ = true;
        return;
    }
    // An earlier version's file is read with the figures its layout has; a
    // later version may have changed what a line means.
    if (*order > 0) {
        problem(number, "results of strovane " + terminal_safe(version, 40) +
                            ", a later version than this program (it reads results of " + known_version +
                            " and earlier): compare them with strovane-compare " + terminal_safe(version, 40) +
                            " or later");
        foreign_ = true;
        return;
    }
    banner_seen_ = true;
    result_.usable = true;
}

bool results_parser::context(std::size_t number, const layout_reading& known, const std::string& text) {
    if (known.thread_slot >= 0) {
        return true;  // a thread's own figures: the team's totals are read instead
    }
    if (known.which == line::threads) {
        const std::string count = text.substr(std::strlen(form_of(line::threads).prefix));
        if (const std::optional<int> threads = thread_count_in(count)) {
            result_.run.threads = *threads;
        } else {
            problem(number, "the thread count " + terminal_safe(count, 40) + " is no whole number from 1 to " +
                                std::to_string(most_threads));
        }
        return true;
    }
    if (known.which == line::single_part || known.which == line::team_part) {
        team_ = known.which == line::team_part;
        team_seen_ = team_seen_ || team_;
        return true;
    }
    for (const layout::section_layout& section : layout::section_layouts) {
        if (known.which == section.heading) {
            section_ = section.which;
            time_line_.reset();
            return true;
        }
    }
    for (const layout::measure_layout& measure : layout::measure_layouts) {
        if (layout::on_one_thread(measure) && known.which == measure.single_lines.at[0]) {
            time_line_ = known.which;
            return true;
        }
    }
    return false;
}

bool results_parser::compared(std::size_t number, const std::string& text) {
    if (!section_) {
        return false;
    }
    for (const layout::measure_layout& measure : layout::measure_layouts) {
        if (measure.in != *section_) {
            continue;
        }
        if (!team_ && layout::on_one_thread(measure) && time_line_ == measure.single_lines.at[0] &&
            fits(*measure.compared_single, text)) {
            take(figure_of(measure.which, aggregate::single), number, text, *measure.compared_single);
            return true;
        }
        if (team_ && layout::in_team(measure) && fits(*measure.compared_total, text)) {
            take(figure_of(measure.which, aggregate::team), number, text, *measure.compared_total);
            if (has_figure(measure.which, aggregate::improvement)) {
                improvement_ = figure_of(measure.which, aggregate::improvement);
            }
            return true;
        }
    }
    return false;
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
    // Two runs in one file (appended, or a cut-short run followed by a
    // whole one) cannot be told apart figure by figure: neither is taken.
    if (starts_with(text, banner_start)) {
        problem(number, "a second run starts here, where a results file holds one; neither is compared");
        result_.usable = false;
        foreign_ = true;
        return;
    }
    const std::optional<layout_reading> known = read_layout_line(text);
    const bool after_unread = unread_before_;
    unread_before_ = false;
    if (known && context(number, *known, text)) {
        return;
    }
    if (compared(number, text)) {
        return;
    }
    if (improvement_ && fits(line::improvement, text)) {
        take(*improvement_, number, text, line::improvement);
        improvement_.reset();
        return;
    }
    if (!known) {
        unread_before_ = unread(text, after_unread);
    }
}

// A line with a figure that no row of the layout writes: a measure of a
// later layout, named by its first line (those right after it are the same
// measure's), its words kept and each figure as "#", so that a thread's
// lines and every run's name it alike. A figure is a number after a colon
// or two blanks, or one with a decimal point or of five digits or more:
// "4 KiB" is a word. Whether it had a figure.
bool results_parser::unread(const std::string& text, bool after_unread) {
    const auto lead = thread_lead_of(text);
    const std::string rest = lead ? text.substr(lead->second) : text;
    if (rest.find_first_of("0123456789") == std::string::npos) {
        return false;  // no figure: nothing is left out
    }
    // The lines after it are that measure's until a line of the layout
    // says otherwise: none of them is read as the last measure's figure.
    time_line_.reset();
    improvement_.reset();
    if (after_unread) {
        return true;
    }
    std::string name;
    for (std::size_t at = 0; at < rest.size();) {
        const bool starts_number =
            rest[at] >= '0' && rest[at] <= '9' && (at == 0 || !std::isalnum(static_cast<unsigned char>(rest[at - 1])));
        if (starts_number) {
            const std::size_t end = std::min(rest.find_first_not_of("0123456789.eE+-", at), rest.size());
            const std::string number = rest.substr(at, end - at);
            const bool after_colon =
                at >= 1 && (rest[at - 1] == ':' || (at >= 2 && rest.compare(at - 2, 2, ": ") == 0) ||
                            (at >= 2 && rest.compare(at - 2, 2, "  ") == 0));
            const bool figure = after_colon || number.find_first_of(".eE") != std::string::npos || number.size() >= 5;
            name += figure ? "#" : number;
            at = end;
            continue;
        }
        name += rest[at++];
    }
    std::vector<std::string>& named = result_.run.unread;
    if (named.size() < most_unread_named && std::find(named.begin(), named.end(), name) == named.end()) {
        named.push_back(name);
    }
    return true;
}

void results_parser::finish(std::size_t last_line) {
    if (foreign_) {
        return;
    }
    if (!banner_seen_) {
        problem(last_line, "empty: not a strovane results file");
        return;
    }
    // The team's part follows every section on one thread: once it is
    // there, a measure with no line on one thread is one this file's layout
    // did not have. A measure it has, short of a figure, was cut off.
    std::string missing;
    for (int index = 0; index < figure_count; ++index) {
        const bool in_layout = !team_seen_ || present_[static_cast<int>(measure_of(figure_at(index)))];
        if (!result_.run.figures[index] && !refused_[index] && in_layout) {
            missing += missing.empty() ? "" : ", ";
            missing += info_of(figure_at(index)).name;
        }
    }
    if (!missing.empty()) {
        problem(last_line, "the file ends before these figures (a run that did not finish?): " + missing);
    }
}

}  // namespace

std::optional<layout_reading> read_layout_line(const std::string& text) {
    const auto lead = thread_lead_of(text);
    const std::string_view rest = std::string_view(text).substr(lead ? lead->second : 0);
    for (int index = 0; index < layout::line_count; ++index) {
        const line_form& form = layout::line_forms[index];
        const form_words& words = row_words[index];
        if (lead && !form.thread_led) {
            continue;
        }
        if (form.carries == layout::quantity::none) {
            if (rest == words.prefix) {
                return layout_reading{form.which, lead ? lead->first : -1, std::nullopt};
            }
            continue;
        }
        const std::size_t prefix = words.prefix.size();
        const std::size_t suffix = words.suffix.size();
        if (rest.size() <= prefix + suffix || !starts_with(rest, words.prefix) || !ends_with(rest, words.suffix)) {
            continue;
        }
        const std::optional<double> value = number_in(rest.substr(prefix, rest.size() - prefix - suffix));
        if (value) {
            return layout_reading{form.which, lead ? lead->first : -1, value};
        }
    }
    return std::nullopt;
}

bool is_results_file_name(const std::string& name) {
    return starts_with(name, layout::results_name_start) && !time_stamp_of(name).empty() &&
           name.find_first_of("/\\") == std::string::npos;
}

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
        // Zeros where text was are what a crash or a power cut leaves in a
        // file being written: told as what they are, not as a file that ends.
        if (const std::size_t zero = line.find('\0'); zero != std::string::npos) {
            result.problems.push_back(terminal_safe(file, shown_name_bytes) + ":" + std::to_string(number) +
                                      ": a NUL byte at column " + std::to_string(zero + 1) +
                                      ": the file is damaged past this point (zeros where text was, as a "
                                      "crash or a power cut leaves them); it is read no further");
            return result;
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
    if (size < 0) {
        const int error = errno;
        system_file::close(handle);
        return refuse(std::string("cannot tell its size: ") + std::strerror(error));
    }
    if (static_cast<std::uintmax_t>(size) > largest_results_file) {
        system_file::close(handle);
        return refuse("is " + std::to_string(size) + " bytes, too large for a results file");
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    const std::int64_t got = system_file::read_up_to(handle, content.data(), size);
    const int read_error = errno;
    system_file::close(handle);
    // A failed read is told as what it is, not as a run that ended early.
    if (got < 0) {
        return refuse(std::string("cannot read: ") + std::strerror(read_error));
    }
    content.resize(static_cast<std::size_t>(got));
    std::istringstream text(content);
    reading read = read_results(path, text);
    read.run.digest = content_digest(content);
    return read;
}

std::vector<reading> read_results_files(const std::vector<std::string>& paths) {
    std::vector<reading> readings(paths.size());
    const auto count = static_cast<std::ptrdiff_t>(paths.size());
    // A few files are read faster than a team is started.
    constexpr std::ptrdiff_t files_for_a_team = 64;
#pragma omp parallel for schedule(dynamic, 16) if (count >= files_for_a_team)
    for (std::ptrdiff_t index = 0; index < count; ++index) {
        readings[static_cast<std::size_t>(index)] = read_results_file(paths[static_cast<std::size_t>(index)]);
    }
    return readings;
}

}  // namespace strovane::compare
