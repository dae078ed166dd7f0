#pragma once

namespace strovane {

// The printed forms of a rate besides the rate itself.
inline double millions(double rate) { return rate / 1000000.0; }
inline double megabytes(double rate) { return rate * (1.0 / 1024.0) * (1.0 / 1024.0); }

}  // namespace strovane
