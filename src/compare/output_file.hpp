#pragma once

#include <string>

namespace strovane::compare {

// Why `target` may not take a new page or export, or "" when it may:
// nothing stands under the name, or a regular file with no other name that
// holds `marker` near its start (what this program writes into each of its
// outputs: the page's generator tag, the CSV's header line, the JSON's
// generator member). A link, a device, a FIFO, a results file or any other
// file of the user's is never written over. `kind` names the output in the
// reason ("page", "CSV export").
std::string output_target_refusal(const std::string& target, const std::string& marker, const std::string& kind);

// Writes `text` into a new file beside `target`, then puts that file in
// `target`'s place, so that a failure leaves whatever was there. False,
// with the reason in `why`, when it cannot.
bool write_output(const std::string& target, const std::string& text, std::string& why);

}  // namespace strovane::compare
