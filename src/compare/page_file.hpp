#pragma once

#include <string>

namespace strovane::compare {

// Why `target` may not take a new page, or "" when it may: nothing stands
// under the name, or a regular file with no other name that holds a page of
// this program (its marker). A link, a device, a FIFO, a results file or
// any other file of the user's is never written over.
std::string page_target_refusal(const std::string& target);

// Writes `page` into a new file beside `target`, then puts that file in
// `target`'s place, so that a failure leaves whatever was there. False,
// with the reason in `why`, when it cannot.
bool write_page(const std::string& target, const std::string& page, std::string& why);

}  // namespace strovane::compare
