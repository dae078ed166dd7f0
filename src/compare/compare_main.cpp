#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "compare/comparison.hpp"
#include "compare/html_page.hpp"
#include "compare/results_reading.hpp"

namespace {

constexpr int bad_input = 2;

const char* const usage =
    "usage: strovane-compare [--html PAGE] [LABEL=]RESULTS_FILE...\n"
    "Sets results files of strovane side by side: a table on standard output and, with --html, a page\n"
    "with the table and bar charts. Files given the same LABEL are runs of one machine: their median\n"
    "and range are shown. Without a label a file is labelled by its time stamp.\n";

bool same_file(const std::string& one, const std::string& other) {
    std::error_code error;
    return std::filesystem::exists(one, error) && std::filesystem::equivalent(one, other, error);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace strovane::compare;
    std::string html_file;
    std::vector<std::pair<std::string, std::string>> inputs;  // label, path
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--help" || argument == "-h") {
            std::cout << usage;
            return 0;
        }
        if (argument == "--html") {
            if (index + 1 >= argc) {
                std::cerr << "strovane-compare: --html needs the name of the page to write\n" << usage;
                return bad_input;
            }
            html_file = argv[++index];
            continue;
        }
        // LABEL=FILE, unless the whole argument names a file.
        const std::size_t equals = argument.find('=');
        std::error_code error;
        if (equals != std::string::npos && equals > 0 && !std::filesystem::exists(argument, error)) {
            inputs.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
        } else {
            inputs.emplace_back("", argument);
        }
    }
    if (inputs.empty()) {
        std::cerr << usage;
        return bad_input;
    }
    for (const auto& [label, path] : inputs) {
        if (!html_file.empty() && same_file(html_file, path)) {
            std::cerr << "strovane-compare: " << html_file << " is one of the results files; it is not written over\n";
            return bad_input;
        }
    }
    // A results file given where the page's name belongs (--html taking the
    // first of the files) is not written over either.
    if (!html_file.empty() && read_results_file(html_file).usable) {
        std::cerr << "strovane-compare: " << html_file << " is a strovane results file; it is not written over\n";
        return bad_input;
    }

    bool problems = false;
    std::vector<std::pair<std::string, run_results>> labelled_runs;
    for (const auto& [label, path] : inputs) {
        const reading result = read_results_file(path);
        for (const std::string& problem : result.problems) {
            std::cerr << "strovane-compare: " << problem << '\n';
            problems = true;
        }
        if (result.usable) {
            const std::string& shown =
                !label.empty() ? label : !result.run.time_stamp.empty() ? result.run.time_stamp : path;
            labelled_runs.emplace_back(shown, result.run);
        }
    }
    if (!labelled_runs.empty()) {
        const std::vector<column> columns = columns_of(labelled_runs);
        std::cout << text_table(columns);
        std::cout.flush();
        if (!html_file.empty()) {
            std::ofstream page(html_file, std::ios::binary | std::ios::trunc);
            page << html_page(columns);
            page.close();
            if (!page) {
                std::cerr << "strovane-compare: cannot write " << html_file << '\n';
                return bad_input;
            }
        }
    }
    if (!std::cout) {
        std::cerr << "strovane-compare: cannot write standard output\n";
        return bad_input;
    }
    return problems || labelled_runs.empty() ? bad_input : 0;
}
