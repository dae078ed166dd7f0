#pragma once

#include <optional>
#include <vector>

#include "compare/statistics/sign_flips.hpp"

namespace strovane::compare {

// The figures of a column compared round by round, held together: what
// the rounds say of each, with the chance of naming any figure wrongly
// beyond the noise held to `error` over all the figures and all the looks,
// and of naming any wrongly the same within xR likewise.
//
// Holm's step-down, each figure tested by its own sequential test (the
// sign-flip looks, which hold their error over the looks alone): every
// figure still open is tested at `error` over the figures still open, those
// that pass are taken out, and the rest are tested again at the larger
// share, until a step takes none. The same within xR is a step-down of its
// own, each figure's two one-sided tests at `error` over the figures not yet
// the same. A test that has passed at some look stays passed, and it passes
// at a level whenever it passes at a smaller one, so the first figure
// named wrongly was named while at least as many figures were open as are
// truly alike: the chance of that is at most `error`, whatever the figures'
// correlation. A figure whose rounds could not reach `error` alone, every
// round agreeing, can pass at no step and is left out of the count.
enum class family_outcome {
    untold,  // its rounds cannot reach the family's error even alone
    open,    // neither beyond the noise nor the same within xR
    beyond_upward,
    beyond_downward,
    same_within,
};

struct family_mark {
    family_outcome outcome = family_outcome::open;
    // The one-sided error of the last step of each kind it was tested at (or
    // passed at): what its interval is shown at.
    double beyond_side = 0.0;
    double same_side = 0.0;
    // Whether it was found the same within xR too: a figure beyond the
    // noise by less than xR is both, and is shown beyond.
    bool same = false;
};

std::vector<family_mark> hold_family_by_rounds(const std::vector<std::vector<double>>& figures, double error,
                                               const look_design& looks, std::optional<double> smallest);

// The fewest rounds at which some figure of a family of `figures` can be
// told (all its rounds agreeing), beyond the noise or the same within xR,
// where `error` holds the family: every test at its first step's share.
int first_figure_round(int figures, double error, bool same_asked);

}  // namespace strovane::compare
