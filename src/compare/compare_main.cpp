#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "compare/comparison.hpp"
#include "compare/exports.hpp"
#include "compare/file_arguments.hpp"
#include "compare/html_page.hpp"
#include "compare/output_file.hpp"
#include "compare/results_reading.hpp"
#include "compare/shown_text.hpp"
#include "platform/command_line.hpp"
#include "platform/console_code_page.hpp"

namespace {

using namespace strovane::compare;

constexpr int bad_input = 2;

const char* const usage =
    "usage: strovane-compare [--html PAGE] [--csv FILE] [--json FILE] [--markdown] [LABEL=]RESULTS_FILE...\n"
    "Sets results files of strovane side by side: a table on standard output (as Markdown with\n"
    "--markdown) and, with --html, a page with the table and bar charts; --csv and --json export every\n"
    "figure in full precision. Files given the same LABEL are runs of one machine: their median and\n"
    "range are shown. Without a label a file is labelled by its time stamp.\n";

// A file the program writes, named by an option.
struct output {
    const char* option;
    const char* kind;
    const char* marker;
    std::string (*make)(const std::vector<column>&);
    std::string file;
};

struct settings {
    std::vector<output> outputs = {
        {"--html", "page", page_marker, html_page, ""},
        {"--csv", "CSV export", csv_header, csv_export, ""},
        {"--json", "JSON export", json_marker, json_export, ""},
    };
    bool markdown = false;
    std::vector<std::pair<std::string, std::string>> inputs;  // label, path
    bool problems = false;
};

bool same_file(const std::string& one, const std::string& other) {
    std::error_code error;
    return std::filesystem::exists(file_path(one), error) &&
           std::filesystem::equivalent(file_path(one), file_path(other), error);
}

// A file argument, `LABEL=FILE` unless the whole argument names a file; a
// wildcard is expanded where the shell left it (cmd.exe and PowerShell), its
// label going to every file it matches (runs of one machine).
void take_input(const std::string& argument, settings& given) {
    const std::size_t equals = argument.find('=');
    std::error_code error;
    const bool labelled =
        equals != std::string::npos && equals > 0 && !std::filesystem::exists(file_path(argument), error);
    const std::string label = labelled ? argument.substr(0, equals) : "";
    const std::string file = labelled ? argument.substr(equals + 1) : argument;
    if (file.empty()) {
        std::cerr << "strovane-compare: " << shown_text(argument) << ": names no file after the label\n";
        given.problems = true;
        return;
    }
    if (strovane::shell_expands_wildcards() || !has_wildcard(file)) {
        given.inputs.emplace_back(label, file);
        return;
    }
    const std::vector<std::string> matched = matching_files(file);
    if (matched.empty()) {
        std::cerr << "strovane-compare: " << shown_text(file) << ": no file matches\n";
        given.problems = true;
    }
    for (const std::string& path : matched) {
        given.inputs.emplace_back(label, path);
    }
}

// The arguments into `given`; a status to end with at once, or nothing.
std::optional<int> read_arguments(const std::vector<std::string>& arguments, settings& given) {
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--help" || argument == "-h") {
            std::cout << usage;
            return 0;
        }
        if (argument == "--markdown") {
            given.markdown = true;
            continue;
        }
        output* named = nullptr;
        for (output& candidate : given.outputs) {
            named = argument == candidate.option ? &candidate : named;
        }
        if (named == nullptr) {
            take_input(argument, given);
            continue;
        }
        if (index + 1 >= arguments.size()) {
            std::cerr << "strovane-compare: " << named->option << " needs the name of the file to write\n" << usage;
            return bad_input;
        }
        if (!named->file.empty()) {
            std::cerr << "strovane-compare: " << named->option << " given twice (" << shown_text(named->file)
                      << ", " << shown_text(arguments[index + 1]) << "); one " << named->kind << " is written\n";
            return bad_input;
        }
        named->file = arguments[++index];
    }
    if (given.inputs.empty()) {
        if (!given.problems) {
            std::cerr << usage;
        }
        return bad_input;
    }
    return std::nullopt;
}

// Whether every file to write may be written: none is an input, a results
// file (--html taking the first of the files), or anything but an output of
// this program's own kind.
bool outputs_may_be_written(const settings& given) {
    for (const output& target : given.outputs) {
        if (target.file.empty()) {
            continue;
        }
        std::string refusal;
        for (const auto& [label, path] : given.inputs) {
            refusal = refusal.empty() && same_file(target.file, path) ? "is one of the results files" : refusal;
        }
        if (refusal.empty() && read_results_file(target.file).usable) {
            refusal = "is a strovane results file";
        }
        if (refusal.empty()) {
            refusal = output_target_refusal(target.file, target.marker, target.kind);
        }
        if (!refusal.empty()) {
            std::cerr << "strovane-compare: " << shown_text(target.file) << " " << refusal
                      << "; it is not written over\n";
            return false;
        }
    }
    return true;
}

// One file given twice, by whatever paths, is one run.
void drop_repeated_files(settings& given) {
    auto& inputs = given.inputs;
    for (std::size_t later = 1; later < inputs.size();) {
        std::size_t earlier = 0;
        while (earlier < later && !same_file(inputs[earlier].second, inputs[later].second)) {
            ++earlier;
        }
        if (earlier == later) {
            ++later;
            continue;
        }
        std::cerr << "strovane-compare: " << shown_text(inputs[later].second) << " is the same file as "
                  << shown_text(inputs[earlier].second) << "; it is counted once\n";
        given.problems = true;
        inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(later));
    }
}

// Every input read, each problem told; the usable runs with the label of
// their column. Without a label a column is named by its time stamp;
// unlabelled files of one time stamp (two machines in the same second) are
// not one machine's runs, and are named by their paths instead.
std::vector<std::pair<std::string, run_results>> read_runs(settings& given) {
    struct read_run {
        std::string label;  // as given, or ""
        std::string path;
        run_results run;
    };
    std::vector<read_run> runs;
    for (const auto& [label, path] : given.inputs) {
        const reading result = read_results_file(path);
        for (const std::string& problem : result.problems) {
            std::cerr << "strovane-compare: " << problem << '\n';
            given.problems = true;
        }
        if (result.usable) {
            runs.push_back({label, path, result.run});
        }
    }
    const auto stamp_of = [](const read_run& run) {
        return !run.run.time_stamp.empty() ? run.run.time_stamp : run.path;
    };
    std::vector<std::pair<std::string, run_results>> labelled_runs;
    for (const read_run& run : runs) {
        std::string shown = run.label;
        if (shown.empty()) {
            shown = stamp_of(run);
            for (const read_run& other : runs) {
                if (&other != &run && other.label.empty() && stamp_of(other) == shown) {
                    shown = run.path;
                }
            }
        }
        labelled_runs.emplace_back(shown, run.run);
    }
    return labelled_runs;
}

int compare(const std::vector<std::string>& arguments, bool own_console) {
    settings given;
    if (const std::optional<int> status = read_arguments(arguments, given)) {
        return *status;
    }
    // Files dropped on the program in Explorer: the page goes beside the
    // first of them, under a name that is free, since a window that closes
    // at the end is no place for the table alone.
    output& page = given.outputs.front();
    if (own_console && page.file.empty()) {
        page.file = free_page_beside(given.inputs.front().second);
    }
    if (!outputs_may_be_written(given)) {
        return bad_input;
    }
    drop_repeated_files(given);

    const std::vector<std::pair<std::string, run_results>> labelled_runs = read_runs(given);
    if (!labelled_runs.empty()) {
        const std::vector<column> columns = columns_of(labelled_runs);
        std::cout << (given.markdown ? markdown_export(columns) : text_table(columns));
        std::cout.flush();
        for (const output& target : given.outputs) {
            std::string why;
            if (!target.file.empty() && !write_output(target.file, target.make(columns), why)) {
                std::cerr << "strovane-compare: " << shown_text(target.file) << ": " << why << '\n';
                return bad_input;
            }
        }
        if (own_console) {
            std::cout << "\nThe page has been saved at: " << page.file << '\n';
        }
    }
    if (!std::cout) {
        std::cerr << "strovane-compare: cannot write standard output\n";
        return bad_input;
    }
    return given.problems || labelled_runs.empty() ? bad_input : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Names in any script reach the console as UTF-8, standard error too.
    const strovane::utf8_console console_code_page;
    const bool own_console = strovane::console_is_own();
    const int status = compare(strovane::utf8_arguments(argc, argv), own_console);
    if (own_console) {
        // The window closes when the program ends: what it shows waits.
        std::cout << "\nPress Enter to Exit.\n" << std::flush;
        std::cin.get();
    }
    return status;
}
