#pragma once

#include <string>

namespace strovane::compare {

// Why `target` may not take a new page or export, or "" when it may:
// nothing stands under the name, or a regular file with no other name that
// starts with `start` (what this program writes at the start of each of its
// outputs: the page's head with its generator tag, the CSV's header line,
// the JSON's generator member). A link, a device, a FIFO, a results file or
// any other file of the user's is never written over. `kind` names the
// output in the reason ("page", "CSV export").
std::string output_target_refusal(const std::string& target, const std::string& start, const std::string& kind);

// Writes `text` into a new file beside `target`, created exclusively under
// the first free name of "TARGET.new", "TARGET.new2", ..., then puts that
// file in `target`'s place with `target`'s permissions, so that a failure
// or an interrupt leaves whatever was there and nothing beside it. False,
// with the reason (the system's words) in `why`, when it cannot.
bool write_output(const std::string& target, const std::string& text, std::string& why);

}  // namespace strovane::compare
