#pragma once

namespace strovane {

// Which standard streams the process was started without.
struct missing_standard_streams {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Run first, before anything opens a file. A standard descriptor that is
// closed at start is taken by the null device, so that no file the run
// opens lands on 0, 1 or 2 and gets the console's lines; and a write to a
// pipe whose reader has gone, or past the file-size limit, fails with an
// error (counted and told like any other) instead of ending the process.
missing_standard_streams prepare_standard_streams() noexcept;

}  // namespace strovane
