#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace strovane::compare {

// The seed every estimate drawn from runs starts from: the same runs, the
// same numbers.
inline constexpr std::uint64_t draw_seed = 0x5eed'2026'1215ULL;

// Draws made the same on every system: the engine is fully specified, and
// the uniform, normal and binomial draws are made here from its bits rather
// than by the library's distributions, whose algorithms differ.
class draws {
public:
    draws() : engine_(draw_seed) {}

    double uniform() { return static_cast<double>(engine_() >> 11U) * 0x1.0p-53; }

    std::size_t index_below(std::size_t count);

    // How many of `trials` land where each lands with `chance`: counted out
    // where few are expected, from the normal curve where many are, so that
    // a draw never costs the trials one by one.
    long long binomial(long long trials, double chance);

private:
    std::mt19937_64 engine_;
};

}  // namespace strovane::compare
