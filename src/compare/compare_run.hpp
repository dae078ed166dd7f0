#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace strovane::compare {

// The whole comparison from the command line (the program's name first):
// the arguments read, the outputs checked before anything is read, every
// results file read and each problem told, the table on standard output and
// each output file written; the table and the page's path go to `console`, every
// problem to `errors`. `own_console`: started from Explorer, so the
// page goes beside the first file. Returns the exit status.
int compare(const std::vector<std::string>& arguments, bool own_console, std::ostream& console, std::ostream& errors);

// A file name as the user can find it from anywhere: a relative one taken
// from the folder the program was started in.
std::string absolute_location(const std::string& file);

}  // namespace strovane::compare
