#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The Walsh averages of n values (the average of each two, a value with
// itself included: n (n + 1) / 2 of them), found by counting rather than
// held: a thousand rounds have half a million of them, a hundred thousand
// five billion. Each average is taken as a / 2 + b / 2, so that every
// count here sees the very averages a list of them would hold.
namespace strovane::compare {

// Doubles in their order as unsigned integers, and back (not NaN; -0 just
// below +0): between two, halves can be taken until they meet.
std::uint64_t ordered_key(double value);
double from_key(std::uint64_t key);

// How many Walsh averages `count` values have.
double walsh_count(std::size_t count);

// Of the values in `sorted` (ascending, finite): the number of Walsh
// averages at most `value`, and below it.
std::size_t walsh_at_most(const std::vector<double>& sorted, double value);
std::size_t walsh_below(const std::vector<double>& sorted, double value);

// The `rank`-th smallest Walsh average (from 0, each counted as often as
// it comes) of the values in `sorted` (ascending, finite, not empty;
// `rank` below their count).
double walsh_at(const std::vector<double>& sorted, std::size_t rank);

// The share of the Walsh averages of `values` above 0, one at 0 counting
// half; 0.5 where there is none.
double walsh_share_above_zero(const std::vector<double>& values);

}  // namespace strovane::compare
