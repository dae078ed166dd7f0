#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system_file.hpp"

namespace strovane::compare {

// What stood under an output's name when it was found fit to be replaced:
// an output of the program's own kind, as it was then. `identity` is not
// known where nothing stood there.
struct checked_output {
    system_file::file_identity identity;
    std::int64_t size = 0;
    std::int64_t modified = -1;
    std::uint64_t digest = 0;
};

// How one kind of output is told from a file of the user's: the bytes every
// file of the kind starts with, and whether a whole file is one that the
// program wrote and nobody changed since.
struct own_output_test {
    const char* start;
    bool (*is_own)(const std::string& content);
};

// The largest output the program replaces: a JSON export of 20,000 runs is
// 3.2 MB, so this leaves room for 400,000. A larger file under the name is
// refused by its size alone, unread.
inline constexpr std::int64_t largest_output = std::int64_t{64} << 20;

// Why `target` may not take a new page or export, or "" when it may:
// nothing stands under the name, or a regular file with no other name whose
// content `own` finds to be an output of this kind that the program wrote
// and nobody changed since. A link, a device, a FIFO, a results file or any
// other file of the user's is never written over; a file that does not
// start as the kind does is refused from its first bytes. `kind` names the
// output in the reason ("page", "CSV export"). `checked` is the file found
// fit to be replaced, as it was.
std::string output_target_refusal(const std::string& target, const own_output_test& own, const std::string& kind,
                                  checked_output& checked);

// `target` with `suffix` (".new", ".old2"): a name beside it in the same
// folder, its last part cut between two characters where it would pass the
// 255 bytes a file name may have.
std::string name_beside(const std::string& target, const std::string& suffix);

// `target` numbered as people number a second copy: "out (2).csv" for
// "out.csv" and 2, cut short as name_beside cuts.
std::string numbered_name(const std::string& target, int number);

// The names beside `target` that an interrupted or killed replacement may
// have left ("TARGET.new", "TARGET.old"), where something stands under them:
// an earlier output, or a file of the user's; never removed unseen.
std::vector<std::string> leftovers_beside(const std::string& target);

// How the new output takes the name of an earlier one: in one exchange of
// the two names where the file system has one, otherwise by moving the
// earlier output aside and the new one in. Tests ask for the two moves,
// which Windows always takes.
enum class replacement_steps { exchange_where_offered, two_moves };

// Writes `text` into a new file beside `target`, created exclusively under
// the first free name of "TARGET.new", "TARGET.new2", ..., then puts that
// file in `target`'s place with `target`'s permissions, so that a failure
// or an interrupt leaves whatever was there and nothing beside it. Where
// nothing was there when it was checked, the new file takes the name only
// if it is still free; where an earlier output was, that output is
// replaced only if it is still as it was checked, its content included
// (an edit saved into the same file is seen). Nothing ever takes the place
// of a file under the name by a move that replaces. A file that was changed
// or made under the name meanwhile stays under it, and the new output goes
// to the first free numbered name beside it (`numbered_name`). False, with
// the reason and where the new output went in `why`, when the output is
// not in `target`'s place.
bool write_output(const std::string& target, const checked_output& checked, const std::string& text, std::string& why,
                  replacement_steps steps = replacement_steps::exchange_where_offered);

}  // namespace strovane::compare
