#include "compare/results_reading.hpp"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compare/file_arguments.hpp"
#include "compare/shown_text.hpp"

namespace strovane::compare {
namespace {

const figure_info figure_infos[figure_count] = {
    {"File handling, one thread", "files/s", figure_group::handling, false},
    {"File handling, team total", "files/s", figure_group::handling, false},
    {"File handling, improvement", "times", figure_group::handling, true},
    {"Small writes, one thread", "M accesses/s", figure_group::small_accesses, false},
    {"Small writes, team total", "M accesses/s", figure_group::small_accesses, false},
    {"Small writes, improvement", "times", figure_group::small_accesses, true},
    {"Small reads, one thread", "M accesses/s", figure_group::small_accesses, false},
    {"Small reads, team total", "M accesses/s", figure_group::small_accesses, false},
    {"Small reads, improvement", "times", figure_group::small_accesses, true},
    {"Bulk read, one thread", "MB/s", figure_group::bulk, false},
    {"Bulk read, team total", "MB/s", figure_group::bulk, false},
    {"Bulk read, improvement", "times", figure_group::bulk, true},
    {"Bulk write, one thread", "MB/s", figure_group::bulk, false},
    {"Bulk write, team total", "MB/s", figure_group::bulk, false},
    {"Bulk write, improvement", "times", figure_group::bulk, true},
};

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
    const std::string copy = copy_end != std::string::npos && copy_end > copy_start
                                 ? file.substr(copy_start, copy_end - copy_start)
                                 : "";
    const bool numbered = copy.size() > 3 && copy.compare(0, 2, " (") == 0 && copy.back() == ')' &&
                          copy.find_first_not_of("0123456789", 2) == copy.size() - 1;
    return date + " " + time + (numbered ? copy : "");
}

// What the lines read so far say about where the next figure belongs.
enum class section { none, handling, small_accesses, bulk };
enum class phase { none, write, read };

class results_parser {
public:
    explicit results_parser(reading& result) : result_(result) {}

    void line(std::size_t number, const std::string& text);
    void finish(std::size_t last_line);

private:
    void take(figure which, std::size_t number, const std::string& text, const char* prefix, const char* suffix);
    void problem(std::size_t number, const std::string& message);

    reading& result_;
    bool banner_seen_ = false;
    bool foreign_ = false;
    bool team_ = false;
    section section_ = section::none;
    phase phase_ = phase::none;
    // The figure the next "Multi-Thread Improvements: " line belongs to.
    std::optional<figure> improvement_;
    // Figures whose line stood there but held no usable figure: named
    // already, not again among those the file lacks.
    std::array<bool, figure_count> refused_{};
};

void results_parser::problem(std::size_t number, const std::string& message) {
    result_.problems.push_back(shown_text(result_.run.file) + ":" + std::to_string(number) + ": " + message);
}

void results_parser::take(figure which, std::size_t number, const std::string& text, const char* prefix,
                          const char* suffix) {
    const std::string number_text =
        text.substr(std::strlen(prefix), text.size() - std::strlen(prefix) - std::strlen(suffix));
    char* end = nullptr;
    const double value = std::strtod(number_text.c_str(), &end);
    if (number_text.empty() || end != number_text.c_str() + number_text.size()) {
        problem(number, "no number where one belongs: \"" + shown_text(text, 120) + "\"");
        refused_[static_cast<int>(which)] = true;
        return;
    }
    // A rate is a count over seconds: finite and not negative. Anything
    // else was edited or broken, and would spoil the medians and ratios.
    if (!std::isfinite(value) || value < 0.0) {
        problem(number, std::string(info_of(which).name) + ": \"" + shown_text(number_text, 40) +
                            "\" is no finite, non-negative figure");
        refused_[static_cast<int>(which)] = true;
        return;
    }
    result_.run.figures[static_cast<int>(which)] = value;
}

void results_parser::line(std::size_t number, const std::string& text) {
    if (foreign_) {
        return;
    }
    if (!banner_seen_) {
        if (text.empty()) {
            return;
        }
        if (!starts_with(text, banner_start)) {
            problem(number, "not a strovane results file (its first line is \"" + shown_text(text, 80) + "\")");
            foreign_ = true;
            return;
        }
        std::string version = text.substr(std::strlen(banner_start));
        if (!version.empty() && version.back() == '.') {
            version.pop_back();
        }
        if (version != known_version) {
            problem(number, "results of strovane " + shown_text(version, 40) +
                                ", whose layout this program does not know (it reads " + known_version + ")");
            foreign_ = true;
            return;
        }
        banner_seen_ = true;
        result_.usable = true;
        return;
    }

    if (starts_with(text, "Thread(s): ")) {
        result_.run.threads = std::atoi(text.c_str() + std::strlen("Thread(s): "));
    } else if (text == "Multi-Thread Enabled:") {
        team_ = true;
    } else if (text == "Power of Handling Files.") {
        section_ = section::handling;
    } else if (text == "Low writing and reading speeds:") {
        section_ = section::small_accesses;
    } else if (text == "High writing and reading speeds:") {
        section_ = section::bulk;
    } else if (starts_with(text, "The system spent: ") && ends_with(text, " Secs. to Write.")) {
        phase_ = phase::write;
    } else if (starts_with(text, "The system spent: ") && ends_with(text, " Secs. to Read:")) {
        phase_ = phase::read;
    } else if (!team_ && section_ == section::handling && starts_with(text, "The system could process  ")) {
        take(figure::handling_single, number, text, "The system could process  ", " Files/sec.");
    } else if (!team_ && section_ == section::small_accesses && starts_with(text, "It was: ")) {
        take(phase_ == phase::write ? figure::small_write_single : figure::small_read_single, number, text,
             "It was: ", " Millions Accesses/sec.");
    } else if (!team_ && section_ == section::bulk && starts_with(text, "Conventionally, it was: ")) {
        take(phase_ == phase::write ? figure::bulk_write_single : figure::bulk_read_single, number, text,
             "Conventionally, it was: ", " MB/sec.");
    } else if (team_ && starts_with(text, "Overall, The system could process: ")) {
        take(figure::handling_team, number, text, "Overall, The system could process: ", " Files/sec.");
        improvement_ = figure::handling_improvement;
    } else if (team_ && section_ == section::small_accesses && starts_with(text, "Overall, It was: ")) {
        const bool write = ends_with(text, "to Write");
        take(write ? figure::small_write_team : figure::small_read_team, number, text, "Overall, It was: ",
             write ? " Millions Accesses/sec.to Write" : " Millions Accesses/sec.to Read");
        improvement_ = write ? figure::small_write_improvement : figure::small_read_improvement;
    } else if (team_ && section_ == section::bulk && starts_with(text, "Conventionally, total writing speed was: ")) {
        take(figure::bulk_write_team, number, text, "Conventionally, total writing speed was: ", " MB/sec.");
        improvement_ = figure::bulk_write_improvement;
    } else if (team_ && section_ == section::bulk && starts_with(text, "Conventionally, total reading speed was: ")) {
        take(figure::bulk_read_team, number, text, "Conventionally, total reading speed was: ", " MB/sec.");
        improvement_ = figure::bulk_read_improvement;
    } else if (starts_with(text, "Multi-Thread Improvements: ") && improvement_) {
        take(*improvement_, number, text, "Multi-Thread Improvements: ", " times.");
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
        if (line.size() > longest_results_line) {
            result.problems.push_back(shown_text(file) + ":" + std::to_string(number) + ": a line of " +
                                      std::to_string(line.size()) + " bytes: not a strovane results file");
            result.usable = false;
            return result;
        }
        parser.line(number, line);
    }
    parser.finish(number);
    return result;
}

reading read_results_file(const std::string& path) {
    namespace fs = std::filesystem;
    reading result;
    result.run.file = path;
    const auto refuse = [&](const std::string& why) {
        result.problems.push_back(shown_text(path) + ": " + why);
        return result;
    };
    // Only a regular file of a results file's size is read: a FIFO, a device
    // or standard output under the name would be waited on or read without
    // end.
    std::error_code error;
    const fs::file_status status = fs::status(file_path(path), error);
    if (error) {
        return refuse("cannot open: " + error.message());
    }
    if (fs::is_directory(status)) {
        return refuse("is a directory, not a results file");
    }
    if (!fs::is_regular_file(status)) {
        return refuse("is not a regular file, not a results file");
    }
    const std::uintmax_t size = fs::file_size(file_path(path), error);
    if (error || size > largest_results_file) {
        return refuse("is " + std::to_string(size) + " bytes, too large for a results file");
    }
    std::ifstream in(file_path(path), std::ios::binary);
    if (!in) {
        return refuse(std::string("cannot open: ") + std::strerror(errno));
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    in.read(content.data(), static_cast<std::streamsize>(size));
    content.resize(static_cast<std::size_t>(in.gcount()));
    std::istringstream text(content);
    return read_results(path, text);
}

}  // namespace strovane::compare
