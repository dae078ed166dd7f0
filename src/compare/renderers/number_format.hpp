#pragma once

#include <string>

namespace strovane::compare {

// A figure as people read it: four significant digits, in plain decimals
// from 0.001 up to 10^15 (whole numbers from 10000 on, so 74872.6 is
// "74873", 550.533 is "550.5", 0.569517 is "0.5695", 110 is "110"; no
// trailing zeros), in exponent form beyond ("1.7e+308").
std::string figure_text(double value);

// Two decimals: "1.90"; a ratio too large for them in exponent form.
std::string ratio_text(double ratio);
// The difference a user asked for, as asked: two decimals where they hold
// it, more where it is finer ("1.001" is no "1.00"), up to six.
std::string asked_ratio_text(double ratio);

// The shortest text that reads back as the same double: what the exports
// hold, so that nothing is lost.
std::string exact_text(double value);

}  // namespace strovane::compare
