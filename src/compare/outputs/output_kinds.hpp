#pragma once

#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/model/fleet_comparison.hpp"
#include "compare/outputs/output_file.hpp"

namespace strovane::compare {

// A kind of output strovane-compare writes: the option that asks for it,
// what the option takes (none for an output to standard output in place of
// the table), what it is called in messages, how a file of it is told from
// anyone else's (an output this program wrote and nobody changed since),
// and its renderer. The usage text and the argument parser go by this list:
// a format is a renderer of its own and a row here.
struct output_kind {
    const char* option;
    const char* file_argument;  // "FILE"; nullptr: standard output
    const char* kind;
    own_output_test own;
    std::string (*render)(const comparison_table& table);
    // The same kind for a fleet, each machine against the fleet.
    std::string (*render_fleet)(const fleet_table& table);
};

// Every kind, the page first.
const std::vector<output_kind>& output_kinds();

// The page: files dropped on the program get one beside the first of them.
const output_kind& page_kind();

// "[--html PAGE] [--csv FILE] ... [--markdown]", for the usage text.
std::string output_options_text();

}  // namespace strovane::compare
