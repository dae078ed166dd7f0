#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "compare/comparison.hpp"
#include "platform/system_file.hpp"

namespace strovane::compare {

// The exit status for input the program refuses: a bad argument, a file it
// cannot read or will not write over.
inline constexpr int bad_input = 2;

// A file the program writes, named by an option.
struct output {
    const char* option;
    const char* kind;
    // Whether a file's content is an output of this kind that the program
    // wrote and nobody changed since: any other file is never written over.
    bool (*is_own)(const std::string& content);
    std::string (*make)(const comparison_table&);
    std::string file;
    // What stood under `file` when it was found fit to be replaced (an
    // output of this kind), or none where nothing did.
    system_file::file_identity checked;
};

// What the command line asks for.
struct settings {
    std::vector<output> outputs;
    bool markdown = false;
    // The label of the column the others are set against; "" for the first.
    std::string baseline;
    bool baseline_given = false;
    std::vector<std::pair<std::string, std::string>> inputs;  // label, path
    // Something was refused and told already; the run ends with bad_input.
    bool problems = false;

    settings();
};

// The arguments (the program's name first) into `given`; a status to end
// with at once (help, or bad_input after the reason on standard error), or
// nothing.
std::optional<int> read_arguments(const std::vector<std::string>& arguments, settings& given, std::ostream& console,
                                  std::ostream& errors);

}  // namespace strovane::compare
