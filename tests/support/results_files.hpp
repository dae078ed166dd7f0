#pragma once

#include <string>

namespace strovane::test_support {

// The name of the results file in `directory`, or "" when there is none.
std::string results_file_in(const std::string& directory);
// Whether `name` is one the program gives a results file, its free copies'
// " (N)" included.
bool is_results_file_name(const std::string& name);

}  // namespace strovane::test_support
