#include "rounds/rounds_arguments.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "compare/compare_arguments.hpp"
#include "compare/model/figure_family.hpp"
#include "compare/outputs/output_file.hpp"
#include "compare/outputs/output_kinds.hpp"
#include "compare/reading/figures.hpp"
#include "compare/reading/file_arguments.hpp"
#include "compare/reading/rounds_record.hpp"
#include "generated/program_version.hpp"
#include "platform/process.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"
#include "rounds/rounds_plan.hpp"
#include "rounds/rounds_texts.hpp"

namespace strovane::rounds {
namespace {

const std::string usage =
    "usage: strovane-rounds [--rounds N] [--smallest xR] [--budget TIME] [--benchmark PATH]\n"
    "                       " +
    compare::output_options_text() +
    " [--baseline LABEL]\n"
    "                       [--] [LABEL=]FOLDER...\n"
    "       strovane-rounds --help | --version\n"
    "Runs the benchmark once in each folder per round, the folders in a new random order each round, " +
    std::to_string(default_rounds) +
    " rounds\nunless --rounds says otherwise, then compares the runs as strovane-compare does: a column per folder,\n"
    "labelled by the folder's last name or by LABEL. The benchmark is the strovane beside this program, or\n"
    "PATH. Each run's results file is the one it names; older ones in the folders are left out.\n"
    "The rounds given tell the overall; a figure one by one needs " +
    std::to_string(compare::first_figure_round(
        compare::figures_of_kind(compare::aggregate::single) + compare::figures_of_kind(compare::aggregate::team),
        compare::noise_level, false)) +
    " rounds or more, its rates held together.\n"
    "--smallest xR (a ratio such as x1.05, or a percentage such as 5%) looks at the overall and at each\n"
    "figure after each round, and stops once the overall and every figure is beyond the noise, the same\n"
    "within xR, or too noisy to settle in the rounds left, the chance of a wrong answer over all the looks\n"
    "and figures held at 5 %; at most " +
    std::to_string(default_most_rounds) +
    " rounds, or N.\n"
    "--budget TIME (45m, 2h, 1h30m) runs as many of those rounds as it allows at the pace so far, none\n"
    "begun that would end past it. The runs' rounds go to a rounds record in this folder, which\n"
    "strovane-compare --rounds reads.\n";

// What a double-click with nothing dropped shows first.
std::string dropped_help() {
    return "strovane-rounds tells which of two disks (or set-ups) is faster, by how much, or whether they are the\n"
           "same: it runs the benchmark in a folder on each, in rounds, each round in a new random order, until\n"
           "the answer is known, and compares the runs.\n"
           "\n"
           "Drop two or more folders on strovane-rounds.exe, one on each disk (select them in Explorer and drag\n"
           "them onto it): it tells which is faster or whether they are the same within " +
           ratio_shown(dropped_smallest) + ", in at most\n" + duration_text(dropped_budget_seconds) +
           ", and writes a page beside the first folder. Or start it in cmd.exe or PowerShell with the\n"
           "folders and the options below.\n\n";
}

// A path as UTF-8 text.
std::string utf8_of(const std::filesystem::path& path) {
    // The text is made of char8_t, which std::string does not take, so it is copied over unit by
    // unit.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The folder's last name as it was given, as the label of its runs (a link's
// own name, not its target's; the folder "." or ".." by the name it has);
// '=' would end a label.
std::string label_of(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(compare::file_path(folder), error);
    path = error ? compare::file_path(folder) : path.lexically_normal();
    std::string name = path.has_filename() ? utf8_of(path.filename()) : utf8_of(path.parent_path().filename());
    if (name.empty() || name == "." || name == "..") {
        name = folder;
    }
    for (char& character : name) {
        character = character == '=' ? '-' : character;
    }
    return name;
}

// Where a folder is, to tell it from another of the same name: its parent's
// name, or the drive or root it stands on ("D:", "/").
std::string place_of(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(compare::file_path(folder), error);
    if (error) {
        path = compare::file_path(folder);
    }
    path = path.lexically_normal();
    if (!path.has_filename()) {
        path = path.parent_path();
    }
    const std::filesystem::path parent = path.parent_path();
    if (parent.has_filename()) {
        return utf8_of(parent.filename());
    }
    const std::string root = utf8_of(parent.root_name());
    return root.empty() ? utf8_of(parent.root_directory()) : root;
}

// Why `folder` cannot take runs, "" where it can.
std::string folder_refusal(const std::string& folder) {
    if (folder.empty()) {
        return "names no folder";
    }
    std::error_code error;
    const std::filesystem::path path = compare::file_path(folder);
    if (!std::filesystem::exists(path, error)) {
        return "is not there";
    }
    if (!std::filesystem::is_directory(path, error)) {
        return "is not a folder";
    }
    if (!system_file::may_write_in(folder.c_str())) {
        return "is a folder this program may not write in";
    }
    return "";
}

// The next argument as an option's value, or a refusal.
bool value_after(const std::vector<std::string>& arguments, std::size_t& index, std::string& value,
                 const std::string& what, std::ostream& errors) {
    // A following "--" option is not swallowed as the value: "--benchmark --rounds 3" is told that
    // the path is lacking. A value with a single dash is taken. On success `index` moves on to the
    // value, so that the caller's loop goes on after it.
    if (index + 1 >= arguments.size() || arguments[index + 1].empty() || arguments[index + 1].rfind("--", 0) == 0) {
        errors << "strovane-rounds: " << arguments[index] << " needs " << what << "\n" << usage;
        return false;
    }
    value = arguments[++index];
    return true;
}

}  // namespace

std::optional<int> read_rounds_arguments(const std::vector<std::string>& arguments, rounds_settings& given,
                                         std::ostream& console, std::ostream& errors, bool own_console) {
    if (own_console && arguments.size() <= 1) {
        console << dropped_help() << usage;
        return 0;
    }
    // Explorer hands dropped folders over as their paths and nothing else.
    if (own_console) {
        given.dropped = std::all_of(arguments.begin() + 1, arguments.end(), [](const std::string& argument) {
            std::error_code error;
            return !argument.empty() && argument[0] != '-' &&
                   std::filesystem::is_directory(compare::file_path(argument), error);
        });
    }
    std::vector<std::pair<std::string, std::string>> folders;  // label as given ("" for none), folder
    std::string baseline;
    bool options_ended = false;
    bool rounds_given = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && (argument == "--help" || argument == "-h")) {
            console << usage;
            return 0;
        }
        if (!options_ended && argument == "--version") {
            console << "strovane-rounds " << program_version << "\n";
            return 0;
        }
        if (options_ended || argument.empty() || argument[0] != '-') {
            const std::size_t equals = argument.find('=');
            std::error_code error;
            const bool labelled = equals != std::string::npos && equals > 0 &&
                                  !std::filesystem::exists(compare::file_path(argument), error);
            folders.emplace_back(labelled ? argument.substr(0, equals) : "",
                                 labelled ? argument.substr(equals + 1) : argument);
            continue;
        }
        std::string value;
        if (argument == "--rounds") {
            if (!value_after(arguments, index, value, "a number of rounds", errors)) {
                return bad_input;
            }
            const bool whole = value.size() <= 4 && value.find_first_not_of("0123456789") == std::string::npos;
            const int count = whole ? std::stoi(value) : 0;
            if (count < 1 || count > most_rounds || rounds_given) {
                errors << "strovane-rounds: --rounds " << shown(value)
                       << (rounds_given ? " given twice"
                                        : " is no whole number from 1 to " + std::to_string(most_rounds))
                       << "\n";
                return bad_input;
            }
            given.rounds = count;
            rounds_given = true;
        } else if (argument == "--smallest") {
            if (!value_after(arguments, index, value, "a ratio such as x1.05, or a percentage such as 5%", errors)) {
                return bad_input;
            }
            given.smallest = compare::ratio_argument(value);
            given.smallest_given = value;
            if (!given.smallest) {
                errors << "strovane-rounds: --smallest " << shown(value)
                       << " is no difference to plan for: a ratio above 1 such as x1.05, or a percentage such as 5%\n";
                return bad_input;
            }
            // The table at the end then tells the runs each figure needs.
            given.compare_options.insert(given.compare_options.end(), {argument, value});
        } else if (argument == "--budget") {
            if (!value_after(arguments, index, value, "a time such as 45m or 2h", errors)) {
                return bad_input;
            }
            given.budget_seconds = duration_argument(value);
            if (!given.budget_seconds) {
                errors << "strovane-rounds: --budget " << shown(value)
                       << " is no time: a number with h, m or s after it, each unit once and the larger first, "
                          "such as 45m, 2h or 1h30m, and at least 1s\n";
                return bad_input;
            }
        } else if (argument == "--benchmark") {
            if (!value_after(arguments, index, value, "the benchmark's path", errors)) {
                return bad_input;
            }
            given.benchmark = value;
        } else if (argument == "--baseline") {
            if (!value_after(arguments, index, value, "the label of a folder", errors)) {
                return bad_input;
            }
            baseline = value;
            given.compare_options.insert(given.compare_options.end(), {argument, value});
        } else {
            const compare::output_kind* named = nullptr;
            for (const compare::output_kind& kind : compare::output_kinds()) {
                named = argument == kind.option ? &kind : named;
            }
            if (named == nullptr) {
                errors << "strovane-rounds: unknown option \"" << shown(argument)
                       << "\"; strovane-rounds --help lists the options\n";
                return bad_input;
            }
            given.compare_options.push_back(argument);
            if (named->file_argument != nullptr) {
                if (!value_after(arguments, index, value, "the name of the file to write", errors)) {
                    return bad_input;
                }
                // Checked now, so that rounds of runs never end in an output
                // refused; the comparison checks it again before it writes.
                compare::checked_output checked;
                const std::string refusal = compare::output_target_refusal(value, named->own, named->kind, checked);
                if (!refusal.empty()) {
                    errors << "strovane-rounds: " << shown(value) << " " << refusal << "; it is not written over\n";
                    return bad_input;
                }
                given.compare_options.push_back(value);
            }
        }
    }
    if (folders.empty()) {
        errors << usage;
        return bad_input;
    }
    if (given.dropped) {
        given.smallest = dropped_smallest;
        given.smallest_given = ratio_shown(dropped_smallest);
        given.budget_seconds = dropped_budget_seconds;
        given.compare_options.insert(given.compare_options.end(), {"--smallest", given.smallest_given});
    }
    // With a difference to tell, --rounds is the most the looks may run.
    if (given.smallest && !rounds_given) {
        given.rounds = default_most_rounds;
    }
    if (given.smallest && given.rounds > compare::most_looked_rounds) {
        errors << "strovane-rounds: --smallest looks after each round of at most " << compare::most_looked_rounds
               << " rounds; give --rounds " << compare::most_looked_rounds << " or fewer\n";
        return bad_input;
    }
    if (given.smallest && folders.size() < 2) {
        errors << "strovane-rounds: --smallest looks at rounds to tell two set-ups apart; give two folders or more\n";
        return bad_input;
    }
    if (given.benchmark.empty()) {
        const std::filesystem::path own = compare::file_path(own_program_path());
        given.benchmark = utf8_of(own.parent_path() / compare::file_path(program_file_name("strovane")));
    }
    std::error_code error;
    // Each run starts in its folder: a path from here must not be read from
    // there.
    const std::filesystem::path absolute = std::filesystem::absolute(compare::file_path(given.benchmark), error);
    if (!error) {
        given.benchmark = utf8_of(absolute);
    }
    if (!std::filesystem::is_regular_file(compare::file_path(given.benchmark), error)) {
        errors << "strovane-rounds: no benchmark at " << shown(given.benchmark)
               << " (give its path with --benchmark PATH)\n";
        return bad_input;
    }
    // Checked before anything runs: a file that cannot be started would fail
    // every run of every round.
    if (const std::string refusal = program_refusal(given.benchmark); !refusal.empty()) {
        errors << "strovane-rounds: the benchmark " << shown(given.benchmark) << " " << refusal << "; nothing runs\n";
        return bad_input;
    }
    bool refused = false;
    std::vector<system_file::file_identity> identities;
    std::vector<std::string> typed;  // each set-up's folder as given, for its label
    for (const auto& [label, folder] : folders) {
        // Thousands of folders take a while to check: an interrupt meanwhile
        // ends the checks at once.
        if (last_interrupt_cause() != interrupt_cause::none) {
            return bad_input;
        }
        const std::string refusal = folder_refusal(folder);
        if (!refusal.empty()) {
            errors << "strovane-rounds: ";
            if (folder.empty()) {
                errors << '"' << shown(label) << "=\"";
            } else {
                errors << shown(folder);
            }
            errors << " " << refusal << "\n";
            refused = true;
            continue;
        }
        const system_file::file_identity identity = system_file::identity_of_named(folder.c_str(), true);
        for (std::size_t earlier = 0; earlier < identities.size(); ++earlier) {
            if (identity.known && identities[earlier] == identity) {
                errors << "strovane-rounds: " << shown(folder) << " is the same folder as "
                       << shown(given.set_ups[earlier].folder) << "; each set-up needs a folder of its own\n";
                refused = true;
            }
        }
        identities.push_back(identity);
        // Resolved once, here: every run starts in it, the lock holds it and
        // the rounds record names its files under it, so a folder given as
        // "../x", ".\x" or through a link is one absolute path that any later
        // reading, from anywhere, finds the same.
        const std::string canonical = system_file::canonical_path(folder.c_str());
        if (canonical.empty()) {
            errors << "strovane-rounds: " << shown(folder) << " has no full path the system can tell ("
                   << std::strerror(errno) << ")\n";
            refused = true;
            continue;
        }
        given.set_ups.push_back({label, canonical});
        typed.push_back(folder);
    }
    // Labels given must differ; a folder's own name is made unique.
    for (std::size_t at = 0; at < given.set_ups.size(); ++at) {
        for (std::size_t earlier = 0; earlier < at && !given.set_ups[at].label.empty(); ++earlier) {
            if (given.set_ups[earlier].label == given.set_ups[at].label) {
                errors << "strovane-rounds: the label " << shown(given.set_ups[at].label)
                       << " is given to two folders; each folder needs a label of its own\n";
                refused = true;
            }
        }
    }
    // A folder's own name labels it; two of one name (D:\bench, E:\bench)
    // are told apart by where each is, "bench (D:)", and only then by number.
    std::vector<std::string> names;
    for (std::size_t at = 0; at < given.set_ups.size(); ++at) {
        names.push_back(given.set_ups[at].label.empty() ? label_of(typed[at]) : "");
    }
    for (std::size_t at = 0; at < given.set_ups.size(); ++at) {
        if (!given.set_ups[at].label.empty()) {
            continue;
        }
        const std::string& name = names[at];
        const bool alike = std::count(names.begin(), names.end(), name) > 1 ||
                           std::any_of(given.set_ups.begin(), given.set_ups.end(),
                                       [&](const set_up& other) { return other.label == name; });
        const std::string told = alike ? name + " (" + place_of(typed[at]) + ")" : name;
        std::string label = told;
        for (int copy = 2;; ++copy) {
            bool taken = false;
            for (const set_up& other : given.set_ups) {
                taken = taken || other.label == label;
            }
            if (!taken) {
                break;
            }
            label = told + " (" + std::to_string(copy) + ")";
        }
        given.set_ups[at].label = label;
    }
    bool baseline_found = baseline.empty();
    for (std::size_t index = 0; index < given.set_ups.size(); ++index) {
        if (!baseline_found && given.set_ups[index].label == baseline) {
            baseline_found = true;
            given.reference = index;
        }
    }
    if (!baseline_found && !refused) {
        errors << "strovane-rounds: --baseline " << shown(baseline) << ": no folder has that label\n";
        refused = true;
    }
    // The record and the page of folders dropped go beside the first of
    // them, where the user sees them, or into it where its parent may not
    // be written in (a drive's root).
    if (given.dropped && !refused && !given.set_ups.empty()) {
        std::error_code error;
        const std::filesystem::path first =
            std::filesystem::absolute(compare::file_path(given.set_ups.front().folder), error).lexically_normal();
        std::filesystem::path parent = (first.has_filename() ? first : first.parent_path()).parent_path();
        given.beside = system_file::may_write_in(utf8_of(parent).c_str()) ? utf8_of(parent) : utf8_of(first);
    }
    return refused ? std::optional<int>(bad_input) : std::nullopt;
}

}  // namespace strovane::rounds
