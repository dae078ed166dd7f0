#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "compare/outputs/output_file.hpp"
#include "compare/outputs/output_kinds.hpp"
#include "platform/system_file.hpp"

namespace strovane::compare {

// The exit status for input the program refuses: a bad argument, a file it
// cannot read or will not write over.
inline constexpr int bad_input = 2;

// An output the program writes: to the file its kind's option names, or to
// standard output in place of the table where its kind takes no file.
struct output {
    const output_kind* kind;
    std::string file;
    bool to_standard_output = false;
    // What stood under `file` when it was found fit to be replaced (an
    // output of this kind, as it was then), or none where nothing did.
    checked_output checked;
};

// What the command line asks for.
struct settings {
    std::vector<output> outputs;  // one for each of output_kinds(), in its order
    // The label of the column the others are set against; "" for the first.
    std::string baseline;
    bool baseline_given = false;
    // The difference, as a ratio above 1, whose runs needed each cell tells.
    std::optional<double> smallest;
    // A rounds record of strovane-rounds: the runs' rounds, and the runs
    // themselves where no file is given.
    std::string rounds_record;
    std::vector<std::pair<std::string, std::string>> inputs;  // label, path
    // A folder of machines' folders was given: each machine is set against
    // the fleet, in a table turned to a row a machine.
    bool fleet = false;
    // Each fleet machine's folder, by its label: a machine of the same name
    // in two fleets' folders is told, not pooled without a word.
    std::map<std::string, std::string> machine_folders;
    // An Ansible inventory whose groups label a fleet's machines: each
    // group's runs one label, set against the first.
    std::string group_inventory;
    // Something was refused and told already; the run ends with bad_input.
    bool problems = false;

    settings();
};

// A difference as asked for on a command line: a ratio ("x1.05", "1.05")
// or a percentage ("5%"), as a ratio above 1 and at most
// `largest_asked_ratio`; none for anything else.
inline constexpr double largest_asked_ratio = 100.0;
std::optional<double> ratio_argument(const std::string& text);

// The arguments (the program's name first) into `given`; a status to end
// with at once (help, or bad_input after the reason on standard error), or
// nothing.
std::optional<int> read_arguments(const std::vector<std::string>& arguments, settings& given, std::ostream& console,
                                  std::ostream& errors);

}  // namespace strovane::compare
