#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "compare/comparison.hpp"
#include "compare/file_arguments.hpp"
#include "compare/html_page.hpp"
#include "compare/page_file.hpp"
#include "compare/results_reading.hpp"
#include "compare/shown_text.hpp"
#include "platform/command_line.hpp"
#include "platform/console_code_page.hpp"

namespace {

constexpr int bad_input = 2;

const char* const usage =
    "usage: strovane-compare [--html PAGE] [LABEL=]RESULTS_FILE...\n"
    "Sets results files of strovane side by side: a table on standard output and, with --html, a page\n"
    "with the table and bar charts. Files given the same LABEL are runs of one machine: their median\n"
    "and range are shown. Without a label a file is labelled by its time stamp.\n";

bool same_file(const std::string& one, const std::string& other) {
    using strovane::compare::file_path;
    std::error_code error;
    return std::filesystem::exists(file_path(one), error) &&
           std::filesystem::equivalent(file_path(one), file_path(other), error);
}

int compare(const std::vector<std::string>& arguments, bool own_console) {
    using namespace strovane::compare;
    std::string html_file;
    std::vector<std::pair<std::string, std::string>> inputs;  // label, path
    bool problems = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--help" || argument == "-h") {
            std::cout << usage;
            return 0;
        }
        if (argument == "--html") {
            if (index + 1 >= arguments.size()) {
                std::cerr << "strovane-compare: --html needs the name of the page to write\n" << usage;
                return bad_input;
            }
            if (!html_file.empty()) {
                std::cerr << "strovane-compare: --html given twice (" << shown_text(html_file) << ", "
                          << shown_text(arguments[index + 1]) << "); one page is written\n";
                return bad_input;
            }
            html_file = arguments[++index];
            continue;
        }
        // LABEL=FILE, unless the whole argument names a file.
        const std::size_t equals = argument.find('=');
        std::error_code error;
        const bool labelled =
            equals != std::string::npos && equals > 0 && !std::filesystem::exists(file_path(argument), error);
        const std::string label = labelled ? argument.substr(0, equals) : "";
        const std::string file = labelled ? argument.substr(equals + 1) : argument;
        if (file.empty()) {
            std::cerr << "strovane-compare: " << shown_text(argument) << ": names no file after the label\n";
            problems = true;
            continue;
        }
        // cmd.exe and PowerShell leave `results_*.txt` to the program; a
        // label goes to every file it matches (runs of one machine).
        if (!strovane::shell_expands_wildcards() && has_wildcard(file)) {
            const std::vector<std::string> matched = matching_files(file);
            if (matched.empty()) {
                std::cerr << "strovane-compare: " << shown_text(file) << ": no file matches\n";
                problems = true;
            }
            for (const std::string& path : matched) {
                inputs.emplace_back(label, path);
            }
        } else {
            inputs.emplace_back(label, file);
        }
    }
    if (inputs.empty()) {
        if (!problems) {
            std::cerr << usage;
        }
        return bad_input;
    }
    // Files dropped on the program in Explorer: the page goes beside the
    // first of them, under a name that is free, since a window that closes
    // at the end is no place for the table alone.
    if (own_console && html_file.empty()) {
        html_file = free_page_beside(inputs.front().second);
    }
    for (const auto& [label, path] : inputs) {
        if (!html_file.empty() && same_file(html_file, path)) {
            std::cerr << "strovane-compare: " << shown_text(html_file)
                      << " is one of the results files; it is not written over\n";
            return bad_input;
        }
    }
    // A results file given where the page's name belongs (--html taking the
    // first of the files) is not written over either, nor anything else that
    // is not a page of this program.
    if (!html_file.empty() && read_results_file(html_file).usable) {
        std::cerr << "strovane-compare: " << shown_text(html_file)
                  << " is a strovane results file; it is not written over\n";
        return bad_input;
    }
    if (!html_file.empty()) {
        const std::string refusal = page_target_refusal(html_file);
        if (!refusal.empty()) {
            std::cerr << "strovane-compare: " << shown_text(html_file) << " " << refusal
                      << "; it is not written over\n";
            return bad_input;
        }
    }

    // One file given twice, by whatever paths, is one run.
    for (std::size_t later = 1; later < inputs.size();) {
        std::size_t earlier = 0;
        while (earlier < later && !same_file(inputs[earlier].second, inputs[later].second)) {
            ++earlier;
        }
        if (earlier < later) {
            std::cerr << "strovane-compare: " << shown_text(inputs[later].second) << " is the same file as "
                      << shown_text(inputs[earlier].second) << "; it is counted once\n";
            problems = true;
            inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(later));
        } else {
            ++later;
        }
    }

    struct read_run {
        std::string label;  // as given, or ""
        std::string path;
        run_results run;
    };
    std::vector<read_run> runs;
    for (const auto& [label, path] : inputs) {
        const reading result = read_results_file(path);
        for (const std::string& problem : result.problems) {
            std::cerr << "strovane-compare: " << problem << '\n';
            problems = true;
        }
        if (result.usable) {
            runs.push_back({label, path, result.run});
        }
    }
    // Without a label a column is named by its time stamp; unlabelled files
    // of one time stamp (two machines in the same second) are not one
    // machine's runs, and are named by their paths instead.
    const auto stamp_of = [](const read_run& given) {
        return !given.run.time_stamp.empty() ? given.run.time_stamp : given.path;
    };
    std::vector<std::pair<std::string, run_results>> labelled_runs;
    for (const read_run& given : runs) {
        std::string shown = given.label;
        if (shown.empty()) {
            shown = stamp_of(given);
            for (const read_run& other : runs) {
                if (&other != &given && other.label.empty() && stamp_of(other) == shown) {
                    shown = given.path;
                }
            }
        }
        labelled_runs.emplace_back(shown, given.run);
    }
    if (!labelled_runs.empty()) {
        const std::vector<column> columns = columns_of(labelled_runs);
        std::cout << text_table(columns);
        std::cout.flush();
        if (!html_file.empty()) {
            std::string why;
            if (!write_page(html_file, html_page(columns), why)) {
                std::cerr << "strovane-compare: " << shown_text(html_file) << ": " << why << '\n';
                return bad_input;
            }
            if (own_console) {
                std::cout << "\nThe page has been saved at: " << html_file << '\n';
            }
        }
    }
    if (!std::cout) {
        std::cerr << "strovane-compare: cannot write standard output\n";
        return bad_input;
    }
    return problems || labelled_runs.empty() ? bad_input : 0;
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
