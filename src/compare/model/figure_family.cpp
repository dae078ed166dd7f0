#include "compare/model/figure_family.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace strovane::compare {
namespace {

bool can_tell(std::size_t rounds, double side_error, const look_design& looks) {
    const int first = first_look_for(side_error);
    return static_cast<int>(rounds) >= first && (!looks.after_each_round() || looks.most_rounds >= first);
}

}  // namespace

std::vector<family_mark> hold_family_by_rounds(const std::vector<std::vector<double>>& figures, double error,
                                               const look_design& looks, std::optional<double> smallest) {
    std::vector<family_mark> marks(figures.size());
    std::vector<std::size_t> open;
    std::vector<std::size_t> same_open;
    for (std::size_t at = 0; at < figures.size(); ++at) {
        if (can_tell(figures[at].size(), error / 2.0, looks)) {
            open.push_back(at);
        } else {
            marks[at].outcome = family_outcome::untold;
        }
        // All rounds agreeing reaches one side's error a round before both
        // sides' together.
        if (smallest && can_tell(figures[at].size(), error, looks)) {
            same_open.push_back(at);
        }
    }
    while (!open.empty()) {
        const double side = error / static_cast<double>(open.size()) / 2.0;
        std::vector<std::size_t> left;
        for (const std::size_t at : open) {
            marks[at].beyond_side = side;
            if (leans_beyond(figures[at], 0.0, true, side, looks)) {
                marks[at].outcome = family_outcome::beyond_upward;
            } else if (leans_beyond(figures[at], 0.0, false, side, looks)) {
                marks[at].outcome = family_outcome::beyond_downward;
            } else {
                left.push_back(at);
            }
        }
        if (left.size() == open.size()) {
            break;
        }
        open = std::move(left);
    }
    const double reach = smallest ? std::log(*smallest) : 0.0;
    while (!same_open.empty()) {
        const double side = error / static_cast<double>(same_open.size());
        std::vector<std::size_t> left;
        for (const std::size_t at : same_open) {
            marks[at].same_side = side;
            if (can_tell(figures[at].size(), side, looks) && leans_beyond(figures[at], -reach, true, side, looks) &&
                leans_beyond(figures[at], reach, false, side, looks)) {
                marks[at].same = true;
                if (marks[at].outcome == family_outcome::open || marks[at].outcome == family_outcome::untold) {
                    marks[at].outcome = family_outcome::same_within;
                }
            } else {
                left.push_back(at);
            }
        }
        if (left.size() == same_open.size()) {
            break;
        }
        same_open = std::move(left);
    }
    return marks;
}

int first_figure_round(int figures, double error, bool same_asked) {
    const double share = error / std::max(1, figures);
    const int beyond = first_look_for(share / 2.0);
    return same_asked ? std::min(beyond, first_look_for(share)) : beyond;
}

}  // namespace strovane::compare
