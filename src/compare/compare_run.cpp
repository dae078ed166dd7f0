#include "compare/compare_run.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "compare/compare_arguments.hpp"
#include "compare/model/comparison.hpp"
#include "compare/outputs/output_file.hpp"
#include "compare/reading/file_arguments.hpp"
#include "compare/reading/results_reading.hpp"
#include "compare/reading/rounds_record.hpp"
#include "compare/renderers/fleet_text.hpp"
#include "compare/renderers/text_table.hpp"
#include "platform/process.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

// Which file each input is, asked once per input, so that a folder of
// thousands of runs costs one look per file and not one per pair.
std::vector<system_file::file_identity> identities_of(const settings& given) {
    std::vector<system_file::file_identity> identities;
    identities.reserve(given.inputs.size());
    for (const auto& input : given.inputs) {
        identities.push_back(system_file::identity_of_named(input.second.c_str(), true));
    }
    return identities;
}

struct identity_hash {
    std::size_t operator()(const system_file::file_identity& identity) const {
        return std::hash<std::uint64_t>()(identity.index * 31 + identity.device);
    }
};

// Whether every file to write may be written: none is an input, a results
// file (--html taking the first of the files), or anything but an output of
// this program's own kind.
bool outputs_may_be_written(settings& given, const std::vector<system_file::file_identity>& inputs,
                            std::ostream& errors) {
    const std::unordered_set<system_file::file_identity, identity_hash> input_files(inputs.begin(), inputs.end());
    for (output& target : given.outputs) {
        if (target.file.empty()) {
            continue;
        }
        std::string refusal;
        const system_file::file_identity target_file = system_file::identity_of_named(target.file.c_str(), true);
        if (target_file.known && input_files.count(target_file) > 0) {
            refusal = "is one of the results files";
        }
        if (refusal.empty() && read_results_file(target.file).usable) {
            refusal = "is a strovane results file";
        }
        if (refusal.empty()) {
            refusal = output_target_refusal(target.file, target.kind->own, target.kind->kind, target.checked);
        }
        if (!refusal.empty()) {
            errors << "strovane-compare: " << terminal_safe(target.file, shown_name_bytes) << " " << refusal
                   << "; it is not written over\n";
            return false;
        }
        // A run killed while it replaced an output leaves the earlier output
        // beside it: told, never removed, so that it can be taken back.
        for (const std::string& leftover : leftovers_beside(target.file)) {
            errors << "strovane-compare: " << terminal_safe(leftover, shown_name_bytes)
                   << " is there, an earlier output left by an interrupted run or a file of yours; it is left as it "
                      "is\n";
        }
    }
    return true;
}

// One file given twice, by whatever paths, is one run.
void drop_repeated_files(settings& given, const std::vector<system_file::file_identity>& identities,
                         std::ostream& errors) {
    std::unordered_map<system_file::file_identity, std::size_t, identity_hash> first_named;
    std::vector<std::pair<std::string, std::string>> kept;
    for (std::size_t index = 0; index < given.inputs.size(); ++index) {
        const system_file::file_identity& identity = identities[index];
        if (identity.known) {
            const auto [earlier, first] = first_named.emplace(identity, index);
            if (!first) {
                errors << "strovane-compare: " << terminal_safe(given.inputs[index].second, shown_name_bytes)
                       << " is the same file as "
                       << terminal_safe(given.inputs[earlier->second].second, shown_name_bytes)
                       << "; it is counted once\n";
                given.problems = true;
                continue;
            }
        }
        kept.push_back(given.inputs[index]);
    }
    given.inputs = std::move(kept);
}

// Every input read, each problem told; the usable runs with the label of
// their column. Without a label a column is named by its time stamp;
// unlabelled files of one time stamp (two machines in the same second) are
// not one machine's runs, and are named by their paths instead.
std::vector<std::pair<std::string, run_results>> read_runs(settings& given, std::ostream& errors) {
    struct read_run {
        std::string label;  // as given, or ""
        std::string path;
        run_results run;
    };
    std::vector<std::string> paths;
    paths.reserve(given.inputs.size());
    for (const auto& input : given.inputs) {
        paths.push_back(input.second);
    }
    std::vector<reading> readings = read_results_files(paths);
    std::vector<read_run> runs;
    for (std::size_t index = 0; index < readings.size(); ++index) {
        const std::string& label = given.inputs[index].first;
        const std::string& path = given.inputs[index].second;
        reading& result = readings[index];
        for (const std::string& problem : result.problems) {
            errors << "strovane-compare: " << problem << '\n';
            given.problems = true;
        }
        if (result.usable) {
            runs.push_back({label, path, std::move(result.run)});
        }
    }
    const auto stamp_of = [](const read_run& run) {
        return !run.run.time_stamp.empty() ? run.run.time_stamp : run.path;
    };
    // Counted once, so that many unlabelled files take time in proportion.
    // A label given that reads like a time stamp is counted too: the file
    // of that stamp is then named by its path, not merged with the label.
    std::unordered_map<std::string, std::size_t> unlabelled_with_stamp;
    for (const read_run& run : runs) {
        if (run.label.empty()) {
            ++unlabelled_with_stamp[stamp_of(run)];
        }
    }
    for (const read_run& run : runs) {
        const auto found = unlabelled_with_stamp.find(run.label);
        if (!run.label.empty() && found != unlabelled_with_stamp.end() && found->second == 1) {
            ++found->second;
            errors << "strovane-compare: the label " << terminal_safe(run.label, shown_name_bytes)
                   << " is also the time stamp of a file given without a label; that file's column is named by "
                      "its path\n";
        }
    }
    std::vector<std::pair<std::string, run_results>> labelled_runs;
    labelled_runs.reserve(runs.size());
    for (const read_run& run : runs) {
        std::string shown = run.label;
        if (shown.empty()) {
            shown = unlabelled_with_stamp[stamp_of(run)] > 1 ? run.path : stamp_of(run);
        }
        labelled_runs.emplace_back(shown, run.run);
    }
    return labelled_runs;
}

// The width the console table is set to: one column short of a terminal's
// on standard output, so that no line wraps; 0 for a file or a pipe.
std::size_t table_width() {
    const int columns = terminal_columns(system_file::standard_output);
    return columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
}

// Many files without a label make a column each, and a table too wide to
// read; runs of one set-up belong under one label.
void tell_when_labels_would_help(const settings& given, std::size_t columns, std::ostream& errors) {
    constexpr std::size_t many_columns = 8;
    const bool any_label =
        std::any_of(given.inputs.begin(), given.inputs.end(),
                    [](const std::pair<std::string, std::string>& input) { return !input.first.empty(); });
    if (columns > many_columns && !any_label) {
        errors << "strovane-compare: " << columns << " files without a label make " << columns
               << " columns; give the runs of one set-up one label (LABEL=FILE, or before a wildcard: "
                  "laptop=results_*.txt) to see them as one column with its median and range\n";
    }
}

}  // namespace

std::string absolute_location(const std::string& file) {
    const bool windows = system_file::path_separator == '\\';
    const bool absolute = (!file.empty() && (file[0] == '/' || (windows && file[0] == '\\'))) ||
                          (windows && file.size() > 1 && file[1] == ':');
    if (absolute) {
        return file;
    }
    const std::unique_ptr<char, decltype(&std::free)> folder(take_working_directory(), &std::free);
    if (folder == nullptr) {
        return file;
    }
    return system_file::path_in(folder.get(), file);
}

int compare(const std::vector<std::string>& arguments, bool own_console, std::ostream& console, std::ostream& errors) {
    settings given;
    if (const std::optional<int> status = read_arguments(arguments, given, console, errors)) {
        return *status;
    }
    // A rounds record names its runs where no file is given.
    std::optional<rounds_record> record;
    if (!given.rounds_record.empty()) {
        std::string problem;
        record = read_rounds_record(given.rounds_record, problem);
        if (record && record->lines_cut_short > 0) {
            errors << "strovane-compare: " << terminal_safe(given.rounds_record, shown_name_bytes)
                   << ": its last round was cut short as it was written (" << record->lines_cut_short
                   << (record->lines_cut_short == 1 ? " line" : " lines")
                   << " after its last seal, left out); the rounds before it are compared\n";
        }
        if (!record) {
            errors << "strovane-compare: " << problem << '\n';
            if (given.inputs.empty()) {
                return bad_input;
            }
            errors << "strovane-compare: the runs are compared as two samples\n";
            given.problems = true;
        } else if (given.inputs.empty()) {
            for (const recorded_run& run : record->runs) {
                given.inputs.emplace_back(run.label, run.file);
            }
            if (given.inputs.empty()) {
                errors << "strovane-compare: " << terminal_safe(given.rounds_record, shown_name_bytes)
                       << ": the rounds record names no run\n";
                return bad_input;
            }
        }
    }
    // Files dropped on the program in Explorer: the page goes beside the
    // first of them, under a name that is free, since a window that closes
    // at the end is no place for the table alone.
    output& page = *std::find_if(given.outputs.begin(), given.outputs.end(),
                                 [](const output& each) { return each.kind == &page_kind(); });
    if (own_console && page.file.empty()) {
        page.file = free_page_beside(given.inputs.front().second);
    }
    const std::vector<system_file::file_identity> identities = identities_of(given);
    if (!outputs_may_be_written(given, identities, errors)) {
        return bad_input;
    }
    drop_repeated_files(given, identities, errors);

    std::vector<std::pair<std::string, run_results>> labelled_runs = read_runs(given, errors);
    if (record && !labelled_runs.empty()) {
        const std::vector<std::string> disagreements = take_rounds(*record, given.rounds_record, labelled_runs);
        for (const std::string& disagreement : disagreements) {
            errors << "strovane-compare: " << disagreement << '\n';
        }
        if (!disagreements.empty()) {
            errors << "strovane-compare: the rounds record does not match its runs; they are compared as two "
                      "samples\n";
            given.problems = true;
        }
    }
    if (!labelled_runs.empty()) {
        std::vector<column> columns = columns_of(labelled_runs);
        if (given.baseline_given && !put_first(columns, given.baseline)) {
            errors << "strovane-compare: --baseline " << terminal_safe(given.baseline, shown_name_bytes)
                   << ": no column has that label (";
            for (std::size_t c = 0; c < columns.size(); ++c) {
                errors << (c == 0 ? "" : ", ") << terminal_safe(columns[c].label, shown_name_bytes);
            }
            errors << ")\n";
            return bad_input;
        }
        tell_when_labels_would_help(given, columns.size(), errors);
        // Rounds looked at as they ran hold every test to what one look may
        // spend, whether or not the record still matches its runs.
        test_holding holding;
        if (record && record->looked_rounds) {
            holding.looks.most_rounds = *record->looked_rounds;
        } else if (record && record->looked_level) {
            // An earlier strovane-rounds held every look to its own level.
            holding.error = std::min(noise_level, *record->looked_level);
        }
        // A fleet is each machine against the others, never against the first.
        std::optional<comparison_table> table;
        std::optional<fleet_table> fleet;
        if (given.fleet) {
            fleet = make_fleet_table(columns);
        } else {
            table = make_table(std::move(columns), given.smallest, holding);
        }
        const auto render = [&](const output_kind& kind) {
            return fleet ? kind.render_fleet(*fleet) : kind.render(*table);
        };
        const auto asked = std::find_if(given.outputs.begin(), given.outputs.end(),
                                        [](const output& each) { return each.to_standard_output; });
        console << (asked != given.outputs.end() ? render(*asked->kind)
                    : fleet                      ? fleet_text_table(*fleet, table_width())
                                                 : text_table(*table, table_width()));
        console.flush();
        // One output kept from being replaced leaves the others to be
        // written all the same.
        bool page_written = false;
        for (const output& target : given.outputs) {
            std::string why;
            if (target.file.empty()) {
                continue;
            }
            if (write_output(target.file, target.checked, render(*target.kind), why)) {
                page_written = page_written || &target == &page;
                // Where each output went, said where it cannot be mistaken
                // for the table: a relative name is taken from the folder
                // the program was started in, which the user may not see.
                if (!own_console) {
                    errors << "strovane-compare: the " << target.kind->kind << " is in "
                           << terminal_safe(absolute_location(target.file), shown_name_bytes) << '\n';
                }
            } else {
                errors << "strovane-compare: " << terminal_safe(target.file, shown_name_bytes) << ": " << why << '\n';
                given.problems = true;
            }
        }
        if (own_console && page_written) {
            console << "\nThe page has been saved at: " << terminal_safe(page.file, shown_name_bytes) << '\n';
        }
    }
    if (!console) {
        errors << "strovane-compare: cannot write standard output\n";
        return bad_input;
    }
    return given.problems || labelled_runs.empty() ? bad_input : 0;
}

}  // namespace strovane::compare
