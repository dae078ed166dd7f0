#include "compare/compare_arguments.hpp"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>

#include "compare/reading/file_arguments.hpp"
#include "compare/reading/fleet_folders.hpp"
#include "compare/reading/inventory_groups.hpp"
#include "generated/program_version.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {

// Each output keeps a pointer to its kind, not a copy, so the list behind output_kinds() has to
// outlive the settings. compare() relies on these pointers too when it finds the page by comparing
// them with the address of page_kind().
settings::settings() {
    for (const output_kind& kind : output_kinds()) {
        output made;
        made.kind = &kind;
        outputs.push_back(made);
    }
}

namespace {

const std::string usage =
    "usage: strovane-compare " + output_options_text() + " [--baseline LABEL] [--smallest xR]\n" +
    "                        [--rounds RECORD] [--group INVENTORY] [--] [LABEL=]RESULTS_FILE... | [LABEL=]FOLDER...\n"
    "       strovane-compare --help | --version\n"
    "Sets results files of strovane side by side: a table on standard output (as Markdown with\n"
    "--markdown) and, with --html, a page with the table and bar charts; --csv and --json export every\n"
    "figure in full precision. Files given the same LABEL are runs of one machine: their median and\n"
    "range are shown. Without a label a file is labelled by its time stamp. Every column is set\n"
    "against the first (or the one --baseline names), and a rank test of their runs tells whether\n"
    "the difference is beyond the run-to-run noise (5 runs a label are recommended). A file whose\n"
    "name starts with '-' is given after --. Under the table a note tells the smallest difference\n"
    "these runs could show; --smallest xR (a ratio, or a percentage such as 5%) adds the runs a\n"
    "label each figure would need to show a difference of that size. --rounds names the rounds record\n"
    "strovane-rounds wrote: its runs (where no file is given) are compared round by round again.\n"
    "A FOLDER gives its results files, labelled by its name; a fleet's folder (fleet/ as the Ansible\n"
    "playbook brings it home) gives a label for each machine's folder in it, and each machine is set\n"
    "against the fleet: a row a machine, the machines that stand out first. --group names the Ansible\n"
    "inventory (INI) whose groups label the fleet's machines: each group's runs one label, as above.\n";

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A file argument, `LABEL=FILE` unless the whole argument names a file; a
// wildcard is expanded where the shell left it (cmd.exe and PowerShell; a
// POSIX shell too when a label stands before it, since no file name starts
// with `laptop=`), its label going to every file it matches (runs of one
// machine). A labelled name that is a file as it stands is taken as it is.
void take_input(const std::string& argument, settings& given, std::ostream& errors) {
    const std::size_t equals = argument.find('=');
    std::error_code error;
    const bool labelled =
        equals != std::string::npos && equals > 0 && !std::filesystem::exists(file_path(argument), error);
    const std::string label = labelled ? argument.substr(0, equals) : "";
    const std::string file = labelled ? argument.substr(equals + 1) : argument;
    if (file.empty()) {
        errors << "strovane-compare: " << terminal_safe(argument, shown_name_bytes)
               << ": names no file after the label\n";
        given.problems = true;
        return;
    }
    if (std::filesystem::is_directory(file_path(file), error)) {
        const folder_runs found = runs_in_folder(file, label);
        for (const std::string& problem : found.problems) {
            errors << "strovane-compare: " << problem << '\n';
        }
        given.problems = given.problems || !found.problems.empty();
        given.fleet = given.fleet || !found.machine_folders.empty();
        for (const auto& [machine, folder] : found.machine_folders) {
            const auto [first, taken] = given.machine_folders.emplace(machine, folder);
            // One folder given twice is told file by file, each run counted
            // once; two folders of one name are two machines' runs, or one
            // machine's before and after, which one row would hide.
            std::error_code same_error;
            if (!taken && !std::filesystem::equivalent(file_path(first->second), file_path(folder), same_error)) {
                errors << "strovane-compare: " << terminal_safe(folder, shown_name_bytes) << " and "
                       << terminal_safe(first->second, shown_name_bytes) << " are both a machine named "
                       << terminal_safe(machine, shown_name_bytes)
                       << ": their runs are compared as one machine's; to set them apart, give the folders "
                          "as LABEL=FOLDER\n";
                given.problems = true;
            }
        }
        given.inputs.insert(given.inputs.end(), found.inputs.begin(), found.inputs.end());
        return;
    }
    const bool left_by_the_shell =
        !strovane::shell_expands_wildcards() || (labelled && !std::filesystem::exists(file_path(file), error));
    if (!left_by_the_shell || !has_wildcard(file)) {
        given.inputs.emplace_back(label, file);
        return;
    }
    const std::vector<std::string> matched = matching_files(file);
    if (matched.empty()) {
        errors << "strovane-compare: " << terminal_safe(file, shown_name_bytes) << ": no file matches\n";
        given.problems = true;
    }
    for (const std::string& path : matched) {
        given.inputs.emplace_back(label, path);
    }
}

// The fleet's machines labelled by their inventory groups: each group's runs
// one label, set against the first, as runs given one label are. A machine
// the inventory does not name is told and left out. False, told, where
// nothing can be grouped.
bool group_fleet(settings& given, std::ostream& errors) {
    if (!given.fleet) {
        errors << "strovane-compare: --group labels a fleet's machines by their groups, and no fleet's folder "
                  "(a folder of machines' folders) is given\n";
        return false;
    }
    const inventory_groups groups = read_inventory_groups(given.group_inventory);
    for (const std::string& problem : groups.problems) {
        errors << "strovane-compare: " << problem << '\n';
    }
    for (const std::string& note : groups.notes) {
        errors << "strovane-compare: " << note << '\n';
    }
    if (!groups.read) {
        return false;
    }
    given.problems = given.problems || !groups.problems.empty();
    std::vector<std::pair<std::string, std::string>> grouped;
    std::set<std::string> left_out;
    for (const auto& [machine, file] : given.inputs) {
        const auto found = groups.group_of.find(machine);
        if (found != groups.group_of.end()) {
            grouped.emplace_back(found->second, file);
        } else if (left_out.insert(machine).second) {
            errors << "strovane-compare: " << terminal_safe(machine, shown_name_bytes) << " is in no group of "
                   << terminal_safe(given.group_inventory, shown_name_bytes) << "; its runs are left out\n";
        }
    }
    if (grouped.empty()) {
        errors << "strovane-compare: no machine of the fleet is in a group of "
               << terminal_safe(given.group_inventory, shown_name_bytes) << "\n";
        return false;
    }
    given.problems = given.problems || !left_out.empty();
    given.inputs = std::move(grouped);
    given.fleet = false;
    return true;
}

// Two outputs named by one file would leave only the last written.
bool same_target(const std::string& one, const std::string& other) {
    namespace fs = std::filesystem;
    // The normalised paths catch two spellings of a file that does not exist yet, such as
    // `out.html` and `./out.html`. equivalent() catches links to one existing file, and with the
    // error code gives false where it cannot tell.
    std::error_code error;
    const fs::path first = fs::absolute(file_path(one), error).lexically_normal();
    const fs::path second = fs::absolute(file_path(other), error).lexically_normal();
    return first == second || fs::equivalent(file_path(one), file_path(other), error);
}

}  // namespace

std::optional<double> ratio_argument(const std::string& text) {
    // Bounded before it is read: a number is a few characters.
    if (text.empty() || text.size() > 16) {
        return std::nullopt;
    }
    // The leading x belongs to ratios alone: `x1.05` loses it, while `x5%` keeps it and is refused
    // by the character check below.
    const bool percent = text.back() == '%';
    std::string number = percent ? text.substr(0, text.size() - 1) : text;
    if (!percent && (number.front() == 'x' || number.front() == 'X')) {
        number.erase(0, 1);
    }
    // Digits and at most one point get through, so signs, exponents, hexadecimal, `inf` and `nan`,
    // which strtod would read, are refused here.
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos ||
        number.find('.') != number.rfind('.') || number == ".") {
        return std::nullopt;
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // A percentage is the increase over 1: `5%` becomes 1.05 and `100%` becomes 2.
    const double ratio = percent ? 1.0 + value / 100.0 : value;
    // A ratio of exactly 1 is refused (`0%`, `x1`), since no number of runs shows a difference of
    // nothing. The upper limit itself is allowed.
    if (!(ratio > 1.0) || ratio > largest_asked_ratio) {
        return std::nullopt;
    }
    return ratio;
}

std::optional<int> read_arguments(const std::vector<std::string>& arguments, settings& given, std::ostream& console,
                                  std::ostream& errors) {
    bool options_ended = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (options_ended) {
            take_input(argument, given, errors);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            console << usage;
            return 0;
        }
        if (argument == "--version") {
            console << "strovane-compare " << program_version << "\n";
            return 0;
        }
        if (argument == "--baseline") {
            if (index + 1 >= arguments.size()) {
                errors << "strovane-compare: --baseline needs the label of a column\n" << usage;
                return bad_input;
            }
            if (given.baseline_given) {
                errors << "strovane-compare: --baseline given twice ("
                       << terminal_safe(given.baseline, shown_name_bytes) << ", "
                       << terminal_safe(arguments[index + 1], shown_name_bytes) << "); one column is set against\n";
                return bad_input;
            }
            given.baseline = arguments[++index];
            given.baseline_given = true;
            continue;
        }
        if (argument == "--rounds") {
            if (index + 1 >= arguments.size() || arguments[index + 1].empty() || !given.rounds_record.empty()) {
                errors << "strovane-compare: --rounds "
                       << (given.rounds_record.empty() ? "needs the rounds record strovane-rounds wrote"
                                                       : "given twice")
                       << "\n";
                return bad_input;
            }
            given.rounds_record = arguments[++index];
            continue;
        }
        if (argument == "--group") {
            if (index + 1 >= arguments.size() || arguments[index + 1].empty() || !given.group_inventory.empty()) {
                errors << "strovane-compare: --group "
                       << (given.group_inventory.empty() ? "needs the Ansible inventory whose groups label the machines"
                                                         : "given twice")
                       << "\n";
                return bad_input;
            }
            given.group_inventory = arguments[++index];
            continue;
        }
        if (argument == "--smallest") {
            const std::optional<double> ratio =
                index + 1 < arguments.size() ? ratio_argument(arguments[index + 1]) : std::nullopt;
            if (!ratio || given.smallest) {
                errors << "strovane-compare: --smallest "
                       << (given.smallest ? std::string("given twice")
                                          : "needs a ratio above 1 such as x1.05, or a percentage such as 5%")
                       << "\n";
                return bad_input;
            }
            given.smallest = ratio;
            ++index;
            continue;
        }
        output* named = nullptr;
        for (output& candidate : given.outputs) {
            named = argument == candidate.kind->option ? &candidate : named;
        }
        if (named == nullptr && argument.size() > 1 && argument[0] == '-') {
            // A misspelt option taken for a file would be told as a file
            // that cannot be opened.
            errors << "strovane-compare: unknown option " << terminal_safe(quoted(argument), shown_name_bytes)
                   << "; strovane-compare --help lists the options (a file whose name starts with '-' goes after --)\n";
            return bad_input;
        }
        if (named == nullptr) {
            take_input(argument, given, errors);
            continue;
        }
        if (named->kind->file_argument == nullptr) {
            named->to_standard_output = true;
            continue;
        }
        // An empty name (an unset variable) or the next option is no file
        // to write; "./--name" names a file that starts with dashes.
        if (index + 1 >= arguments.size() || arguments[index + 1].empty() || arguments[index + 1].rfind("--", 0) == 0) {
            errors << "strovane-compare: " << named->kind->option << " needs the name of the file to write"
                   << (index + 1 < arguments.size()
                           ? ", not " + terminal_safe(quoted(arguments[index + 1]), shown_name_bytes)
                           : "")
                   << "\n"
                   << usage;
            return bad_input;
        }
        if (!named->file.empty()) {
            errors << "strovane-compare: " << named->kind->option << " given twice ("
                   << terminal_safe(named->file, shown_name_bytes) << ", "
                   << terminal_safe(arguments[index + 1], shown_name_bytes) << "); one " << named->kind->kind
                   << " is written\n";
            return bad_input;
        }
        named->file = arguments[++index];
    }
    for (std::size_t first = 0; first < given.outputs.size(); ++first) {
        for (std::size_t second = first + 1; second < given.outputs.size(); ++second) {
            const output& one = given.outputs[first];
            const output& other = given.outputs[second];
            if (!one.file.empty() && !other.file.empty() && same_target(one.file, other.file)) {
                errors << "strovane-compare: " << one.kind->option << " and " << other.kind->option
                       << " name one file (" << terminal_safe(other.file, shown_name_bytes)
                       << "); each output needs a file of its own\n";
                return bad_input;
            }
        }
    }
    if (!given.group_inventory.empty() && !group_fleet(given, errors)) {
        return bad_input;
    }
    // A fleet's machines are each set against the fleet: no column is
    // first, and no difference asked for is planned.
    if (given.fleet && (given.baseline_given || given.smallest || !given.rounds_record.empty())) {
        errors << "strovane-compare: "
               << (given.baseline_given ? "--baseline"
                   : given.smallest     ? "--smallest"
                                        : "--rounds")
               << " sets columns against one, and a fleet's folder sets each machine against the fleet; to set "
                  "machines against one, give their folders as LABEL=FOLDER\n";
        return bad_input;
    }
    if (given.inputs.empty() && given.rounds_record.empty()) {
        if (!given.problems) {
            errors << usage;
        }
        return bad_input;
    }
    return std::nullopt;
}

}  // namespace strovane::compare
