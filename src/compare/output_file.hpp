#pragma once

#include <string>

#include "platform/system_file.hpp"

namespace strovane::compare {

// Why `target` may not take a new page or export, or "" when it may:
// nothing stands under the name, or a regular file with no other name whose
// content `is_own` finds to be an output of this kind that the program wrote
// and nobody changed since. A link, a device, a FIFO, a results file or any
// other file of the user's is never written over. `kind` names the output
// in the reason ("page", "CSV export"). `checked` is the file that was found
// fit to be replaced, or none (`known` false) where nothing was there.
std::string output_target_refusal(const std::string& target, bool (*is_own)(const std::string& content),
                                  const std::string& kind, system_file::file_identity& checked);

// `target` with `suffix` (".new", ".old2"): a name beside it in the same
// folder, its last part cut between two characters where it would pass the
// 255 bytes a file name may have.
std::string name_beside(const std::string& target, const std::string& suffix);

// Writes `text` into a new file beside `target`, created exclusively under
// the first free name of "TARGET.new", "TARGET.new2", ..., then puts that
// file in `target`'s place with `target`'s permissions, so that a failure
// or an interrupt leaves whatever was there and nothing beside it. Where
// nothing was there when it was checked (`checked` unknown), the new file
// takes the name only if it is still free; where an earlier output was,
// that output is moved aside and replaced only if it is still the file
// checked. Nothing ever takes the place of a file under the name by a move
// that replaces. False, with the reason in `why`, when it cannot.
bool write_output(const std::string& target, const system_file::file_identity& checked, const std::string& text,
                  std::string& why);

}  // namespace strovane::compare
